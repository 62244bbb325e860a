#include "CaptureDevice.h"

#include "PulseClient.h"

std::vector<CaptureDevice> audioCaptureDevices()
{
    PulseClient client;
    std::vector<CaptureDevice> devices;
    if (std::optional<QString> source = client.defaultSourceName())
        devices.push_back({*source, kMicrophoneDeviceName});
    if (std::optional<QString> monitor = client.defaultSinkMonitor())
        devices.push_back({*monitor, kLoopbackDeviceName});
    return devices;
}
