#pragma once
// The output volume of a PulseAudio sink: the server's default sink, or the sink named at
// construction. A device is the sink's index plus one. Each call waits for the server's answer
// on a connection of its own, made when first needed and made again after it fails.

#include "OutputVolume.h"

#include <QString>

#include <memory>

class PulseOutputVolume final : public OutputVolume {
public:
    explicit PulseOutputVolume(QString sinkName = {});
    ~PulseOutputVolume() override;
    PulseOutputVolume(const PulseOutputVolume&) = delete;
    PulseOutputVolume& operator=(const PulseOutputVolume&) = delete;

    std::uint32_t defaultOutputDevice() override;
    bool volumeSettable(std::uint32_t device) override;
    bool muteSettable(std::uint32_t device) override;
    std::optional<float> readVolume(std::uint32_t device) override;
    std::optional<bool> readMute(std::uint32_t device) override;
    bool writeVolume(std::uint32_t device, float volume) override;
    bool writeMute(std::uint32_t device, bool muted) override;

private:
    class Connection;
    Connection* connection();

    QString sinkName_;
    std::unique_ptr<Connection> connection_;
};
