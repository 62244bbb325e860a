#pragma once
// An error of the capture services: a code (the capture platform's own numbers where it has
// one), a text for the user, and, for a file recording that ended, whether the file is usable
// all the same.

#include <QString>

#include <optional>

struct CaptureError {
    // No sample reached the file: nothing was recorded.
    static constexpr int kNoDataCaptured = -11805;
    // The session's inputs or outputs changed under a recording.
    static constexpr int kSessionConfigurationChanged = -11806;
    // The recording reached its output's longest duration.
    static constexpr int kMaximumDurationReached = -11810;
    // The device cannot be opened or stopped delivering.
    static constexpr int kDeviceNotConnected = -11814;
    // The output file cannot be created or written.
    static constexpr int kFileWriteFailed = -11823;
    // Recording was asked of a session that does not run.
    static constexpr int kSessionNotRunning = -11803;

    int code = 0;
    QString description;
    // Set for the end of a file recording: true when the file is usable despite the error.
    std::optional<bool> recordingSuccessfullyFinished;
};
