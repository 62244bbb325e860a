#pragma once
// The system's sound output as VRCommon sees it: a default output device (0 when there is none)
// whose volume (0..1) and mute can be read and set. The program's service speaks to the sound
// server; tests use a fake.

#include <cstdint>
#include <optional>

class OutputVolume {
public:
    virtual ~OutputVolume() = default;

    // The default output device, or 0.
    virtual std::uint32_t defaultOutputDevice() = 0;
    // Whether the device has a volume, or a mute, that can be set.
    virtual bool volumeSettable(std::uint32_t device) = 0;
    virtual bool muteSettable(std::uint32_t device) = 0;
    // The device's volume, nothing when it cannot be read.
    virtual std::optional<float> readVolume(std::uint32_t device) = 0;
    // Whether the device is muted, nothing when that cannot be read.
    virtual std::optional<bool> readMute(std::uint32_t device)
    {
        (void)device;
        return std::nullopt;
    }
    // Each answers whether the server took the value.
    virtual bool writeVolume(std::uint32_t device, float volume) = 0;
    virtual bool writeMute(std::uint32_t device, bool muted) = 0;
};
