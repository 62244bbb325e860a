/*
 * Looks up and changes PulseAudio's default source and sink, opening a new client connection for
 * each call and keeping no state between calls. Devices are matched by the server's name for them,
 * so a name read here can be kept and passed back later to restore that device.
 */
#include "QMAudioDeviceController.h"

#include <CaptureDevice.h>
#include <Log.h>
#include <PulseClient.h>

// A const at namespace scope is private to its file by default; the extern declarations in the
// header make these two visible elsewhere.
const double RecordVersionNumber = 1.0;
const char RecordVersionString[] = "@(#)PROGRAM:Record  PROJECT:Record-1\n";

namespace {

std::vector<PulseDevice> devicesOf(PulseClient& client, bool input)
{
    return input ? client.sources() : client.sinks();
}

} // namespace

uint32_t QMAudioDeviceController::defaultAudioDeviceID(bool input)
{
    PulseClient client;
    const std::optional<QString> name = input ? client.defaultSourceName() : client.defaultSinkName();
    if (!name)
        return 0;
    for (const PulseDevice& device : devicesOf(client, input))
        if (device.name == *name)
            return device.index + 1;
    return 0;
}

std::optional<QString> QMAudioDeviceController::systemUsingAudioDeviceName(bool input)
{
    PulseClient client;
    std::optional<QString> name = input ? client.defaultSourceName() : client.defaultSinkName();
    if (!name)
        MV_LOG_ERROR("Error in AudioObjectGetPropertyData: the default {} device cannot be read",
                     input ? "input" : "output");
    return name;
}

void QMAudioDeviceController::changeAudioDeviceWithName(const std::optional<QString>& name, bool input)
{
    if (!name)
        return;
    // This applies to the output only; as an input, the same name is looked up like any other.
    if (!input && *name == kLoopbackDeviceName) {
        MV_LOG_INFO("\t The computer's sound is recorded from the default output's monitor: the output stays");
        return;
    }
    PulseClient client;
    if (!client.connected()) {
        MV_LOG_ERROR("Error in AudioObjectGetPropertyDataSize: no sound server");
        return;
    }
    // A name that matches no device changes nothing and logs nothing.
    for (const PulseDevice& device : devicesOf(client, input)) {
        if (device.name != *name)
            continue;
        const bool changed = input ? client.setDefaultSource(device.name) : client.setDefaultSink(device.name);
        if (changed)
            MV_LOG_INFO("\t Successfully changed default {} device to {}", input ? "input" : "output",
                        name->toStdString());
        else
            MV_LOG_ERROR("Error in AudioObjectSetPropertyData: kAudioHardwarePropertyDefault{}Device",
                         input ? "Input" : "Output");
    }
}

bool soundFlowerInstalled()
{
    return PulseClient().defaultSinkMonitor().has_value();
}
