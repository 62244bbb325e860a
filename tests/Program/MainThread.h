#pragma once
// The program lives on the main thread, which runs its event loop for the whole test; the road
// goes on a thread of its own. These read what the program's windows show there (a rectangle, a
// text, whether a window is up) and hand back the answer. They are queued calls, so they are
// answered inside the program's nested event loops too (a modal dialog, a drag, a menu).

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace hands {

// How long the main thread may take to answer a read before the program counts as hung.
inline constexpr std::chrono::seconds kMainThreadAnswer {180};

// Runs `read` on the main thread and answers its result. A main thread that does not answer in
// kMainThreadAnswer ends the run: the program no longer takes a user's input either.
template <class Read>
auto onMain(Read&& read) -> std::invoke_result_t<Read>
{
    using Result = std::invoke_result_t<Read>;
    auto answer = std::make_shared<std::promise<Result>>();
    std::future<Result> future = answer->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [answer, &read] {
            if constexpr (std::is_void_v<Result>) {
                read();
                answer->set_value();
            } else {
                answer->set_value(read());
            }
        },
        Qt::QueuedConnection);
    if (future.wait_for(kMainThreadAnswer) != std::future_status::ready) {
        std::fprintf(stderr, "the program's main thread did not answer for %lld s\n",
                     static_cast<long long>(kMainThreadAnswer.count()));
        std::abort();
    }
    return future.get();
}

// Queues an action to the main thread without waiting for it (one that may open a nested event
// loop, such as starting the program or ending it).
inline void postToMain(std::function<void()> action)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

} // namespace hands
