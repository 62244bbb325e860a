/*
 * Hands functions to the main thread, waiting for them or not, and checks where and when they run.
 * No event loop runs by itself here, so work from the workers runs only when the test calls
 * processEvents.
 */
#include "MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MainThreadTest, WaitingCallFromTheMainThreadRunsInline)
{
    ASSERT_TRUE(mv::isMainThread());
    bool ran = false;
    // Queuing this call would hang the test, since the waiting thread is the one that has to run
    // it.
    mv::runOnMainThread([&] { ran = true; }, true);
    EXPECT_TRUE(ran);
}

TEST(MainThreadTest, WorkerCallRunsOnTheMainThreadAndWaits)
{
    QThread* main = QThread::currentThread();
    std::atomic<bool> done {false};
    QThread* ranOn = nullptr;
    int order = 0;
    std::thread worker([&] {
        EXPECT_FALSE(mv::isMainThread());
        mv::runOnMainThread([&] { ranOn = QThread::currentThread(); order = 1; }, true);
        // A waiting call has finished by the time it returns.
        EXPECT_EQ(order, 1);
        done = true;
    });
    // The worker is blocked until its function has run, so joining it before handling events would
    // deadlock.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(ranOn, main);
}

TEST(MainThreadTest, QueuedCallRunsLaterInOrder)
{
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            mv::runOnMainThread([&seen, i] { seen.push_back(i); }, false);
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<int> {0, 1, 2, 3, 4}));
}

} // namespace
