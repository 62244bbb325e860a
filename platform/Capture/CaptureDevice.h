#pragma once
// The sound capture devices the program offers. On this platform there are two, each a
// PulseAudio source found anew at every listing:
// - the microphone: the server's default source, named kMicrophoneDeviceName;
// - the loopback of the computer's own sound: the monitor source of the default output (sink),
//   named kLoopbackDeviceName. Whatever any program plays to the default output can be captured
//   from it, so the output never has to be switched for it.

#include <QString>

#include <vector>

inline const QString kMicrophoneDeviceName = QStringLiteral("Built-in Microphone");
inline const QString kLoopbackDeviceName = QStringLiteral("Soundflower (2ch)");

struct CaptureDevice {
    QString uniqueID;      // the PulseAudio source
    QString localizedName; // the name the program looks devices up by
    // What the user reads: the server's description of the source, or for the loopback the
    // description of the output it records; empty when the server gives none.
    QString description {};
};

// The sound capture devices, the microphone first; a device whose source the server does not
// have is left out (none without a server).
std::vector<CaptureDevice> audioCaptureDevices();
