#pragma once
// The system-audio library of the recording window. On this platform the loopback of the
// computer's own sound is the monitor source of the default output (PulseAudio sink): it always
// carries what is played, so starting and stopping the loopback device only checks that it is
// there. The volume calls act on the default output. Each call waits for the sound server.

#include <QString>

#include <optional>

// 0 when the loopback is available, -1 when it is not (no server, no default output).
int startSoundDevice();
int stopSoundDevice();

// The default output's volume 0..1; 0 when it cannot be read.
float getDefulatAudioDeviceVolumeScalar();
// Sets the default output's volume (clamped to 0..1); false when the server refused it.
bool setDefulatAudioDeviceVolumeScalar(float volume);

// The PulseAudio source that carries the computer's own sound: the default output's monitor.
std::optional<QString> loopbackSourceName();
