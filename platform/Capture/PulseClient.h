#pragma once
// A short conversation with the PulseAudio server: each call connects when needed, waits for
// the server's answer and reports failure (no server, no such device) by an empty answer or
// false. Used for the device lists, the default devices and the output volume.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct PulseDevice {
    QString name;        // the server's name of the device, unique
    QString description; // what the user reads
    uint32_t index = 0;
    QString monitorOf;   // for a source that is a sink's monitor: the sink's name
};

class PulseClient {
public:
    PulseClient();
    ~PulseClient();
    PulseClient(const PulseClient&) = delete;
    PulseClient& operator=(const PulseClient&) = delete;

    bool connected();

    std::optional<QString> defaultSinkName();
    std::optional<QString> defaultSourceName();
    std::vector<PulseDevice> sinks();
    std::vector<PulseDevice> sources();
    // The monitor source of the sink of that name, when it has one.
    std::optional<QString> monitorSourceOfSink(const QString& sinkName);
    // The monitor source of the default sink: what the computer plays, to record.
    std::optional<QString> defaultSinkMonitor();

    bool setDefaultSink(const QString& name);
    bool setDefaultSource(const QString& name);

    // The sink's volume 0..1 (its loudest channel), and setting every channel to one volume.
    std::optional<float> sinkVolume(const QString& name);
    bool setSinkVolume(const QString& name, float volume);

private:
    class Connection;
    Connection* connection();
    std::unique_ptr<Connection> connection_;
};
