/*
 * Builds the device list from the defaults the PulseAudio server names at the time of the call. A
 * default it does not name adds no entry.
 */
#include "CaptureDevice.h"

#include "PulseClient.h"

namespace {

QString descriptionOf(const std::vector<PulseDevice>& devices, const QString& name)
{
    for (const PulseDevice& device : devices)
        if (device.name == name)
            return device.description;
    return {};
}

} // namespace

std::vector<CaptureDevice> audioCaptureDevices()
{
    PulseClient client;
    std::vector<CaptureDevice> devices;
    if (std::optional<QString> source = client.defaultSourceName())
        devices.push_back({*source, kMicrophoneDeviceName, descriptionOf(client.sources(), *source)});
    if (std::optional<QString> monitor = client.defaultSinkMonitor()) {
        // The monitor is what gets recorded, but the description is looked up among the sinks, by
        // the sink's own name.
        const std::optional<QString> sink = client.defaultSinkName();
        devices.push_back({*monitor, kLoopbackDeviceName, sink ? descriptionOf(client.sinks(), *sink) : QString()});
    }
    return devices;
}
