#include "CaptureDevice.h"

#include "PulseClient.h"

std::vector<CaptureDevice> audioCaptureDevices()
{
    PulseClient client;
    std::vector<CaptureDevice> devices;
    if (std::optional<QString> source = client.defaultSourceName())
        devices.push_back({*source, kMicrophoneDeviceName});
    if (std::optional<QString> sink = client.defaultSinkName())
        if (std::optional<QString> monitor = client.monitorSourceOfSink(*sink))
            devices.push_back({*monitor, kLoopbackDeviceName});
    return devices;
}
