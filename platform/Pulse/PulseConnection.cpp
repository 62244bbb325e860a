/*
 * Turns PulseAudio's asynchronous calls into blocking ones by iterating a private main loop on the
 * calling thread. The constructor iterates until the context is ready or has failed, and wait()
 * iterates until one operation ends. Between these calls the loop stands still, so news from the
 * server is taken in at the next wait.
 */
#include "PulseConnection.h"

PulseConnection::PulseConnection(const char* clientName)
    : loop_(pa_mainloop_new())
{
    if (!loop_)
        return;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), clientName);
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            ready_ = true;
            return;
        }
        if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop_, 1, nullptr) < 0)
            return;
    }
}

PulseConnection::~PulseConnection()
{
    // The context works through the loop's API, so it has to go before the loop.
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_mainloop_free(loop_);
}

bool PulseConnection::ready() const
{
    // ready_ implies a context, so testing it first keeps a null one out of the state call.
    return ready_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

bool PulseConnection::wait(pa_operation* operation)
{
    if (!operation)
        return false;
    bool finished = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
            pa_operation_cancel(operation);
            finished = false;
            break;
        }
    }
    finished = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return finished;
}
