/*
 * Passes SIGTERM, SIGINT and SIGHUP from the signal handler through a pipe to a Qt notifier, which
 * emits received() from the event loop. The handler, the constructor and the destructor share the
 * pipe and the `requested` flag, so the order of setup and teardown matters.
 */
#include "TerminationSignals.h"

#include <Check.h>
#include <Log.h>

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe in a signal handler: write the number into a pipe that
// the main thread watches.
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t requested = 0;

void onSignal(int signalNumber)
{
    if (requested) {
        // The signal is blocked while its handler runs, so the raised one takes its default action
        // when the handler returns.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    requested = 1;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    MV_CHECK(wakeFds[0] < 0);
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the read loop below
    // stops once the pipe is empty.
    MV_CHECK(::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) == 0);
    requested = 0;
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(wakeFds[0], &byte, 1) == 1) {
            MV_LOG_INFO("signal {} received: the program ends", static_cast<int>(byte));
            emit received(byte);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers go before the pipe, so that no later signal writes to a closed descriptor.
    for (int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
    delete notifier_;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}
