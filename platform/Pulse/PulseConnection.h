#pragma once
// One connection to the PulseAudio server with its own main loop, driven only while a call waits
// for its answer, so that it needs no thread. Used from one thread at a time.

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

class PulseConnection {
public:
    // Connects as `clientName`; without a server the connection is not ready.
    explicit PulseConnection(const char* clientName);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connected, and the server still there.
    bool ready() const;
    pa_context* context() const { return context_; }

    // Waits for `operation` to end and lets it go; false when it could not be started, was
    // cancelled or the server left.
    bool wait(pa_operation* operation);

private:
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
};
