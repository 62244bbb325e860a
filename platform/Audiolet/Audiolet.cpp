/*
 * Answers each call by asking the sound server afresh through a new PulseClient. No state is kept
 * between calls, so a changed default output is seen by the next one.
 */
#include "Audiolet.h"

#include <Log.h>
#include <PulseClient.h>

std::optional<QString> loopbackSourceName()
{
    return PulseClient().defaultSinkMonitor();
}

int startSoundDevice()
{
    if (loopbackSourceName())
        return 0;
    MV_LOG_WARN("The computer's sound cannot be recorded: the default output has no monitor");
    return -1;
}

// Repeats the check of startSoundDevice without its warning.
int stopSoundDevice()
{
    return loopbackSourceName() ? 0 : -1;
}

float getDefulatAudioDeviceVolumeScalar()
{
    PulseClient client;
    const std::optional<QString> sink = client.defaultSinkName();
    // Without a default sink the volume is not asked for.
    const std::optional<float> volume = sink ? client.sinkVolume(*sink) : std::nullopt;
    return volume.value_or(0.0f);
}

bool setDefulatAudioDeviceVolumeScalar(float volume)
{
    PulseClient client;
    const std::optional<QString> sink = client.defaultSinkName();
    if (!sink || !client.setSinkVolume(*sink, volume)) {
        MV_LOG_WARN("The output volume cannot be set to {}", volume);
        return false;
    }
    return true;
}
