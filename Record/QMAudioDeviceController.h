#pragma once
// The system's default sound devices (PulseAudio's default source and sink) by name, and
// whether the loopback of the computer's own sound can be recorded.
//
// The loopback needs no switch of the default output on this platform: the monitor of the
// default output carries the computer's sound whatever the output is. Making the loopback
// device (kLoopbackDeviceName) the default output is therefore a change that leaves the output
// as it is; restoring the remembered output sets the default back to that device by its name.

#include <QString>

#include <cstdint>
#include <optional>

class QMAudioDeviceController {
public:
    QMAudioDeviceController() = delete;

    // The default input (source) or output (sink) device's index plus one; 0 on failure.
    static uint32_t defaultAudioDeviceID(bool input);
    // The server's name of that device; nothing on failure.
    static std::optional<QString> systemUsingAudioDeviceName(bool input);
    // Makes the device of that name the default input or output; nothing for no name. Every
    // device of the name is made the default in turn, so the last one wins.
    static void changeAudioDeviceWithName(const std::optional<QString>& name, bool input);
};

// Whether the computer's own sound can be recorded: the default output has a monitor source.
bool soundFlowerInstalled();

extern const double RecordVersionNumber;
extern const char RecordVersionString[];
