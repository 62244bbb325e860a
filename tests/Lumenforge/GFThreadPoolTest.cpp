/*
 * Checks the turn in which a pool hands out its threads and how a render thread treats the work
 * given to perform. The second argument of perform decides whether the caller waits. Queued work
 * runs in order, so a waiting call also acts as a barrier, after which the tests can read plain
 * locals that the work wrote.
 */
#include <GFThreadPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

TEST(GFThreadPoolTest, ThreadsAreHandedOutLastFirstInRotation)
{
    GFThreadPool pool(3);
    std::vector<QString> names;
    for (int i = 0; i < 5; ++i)
        names.push_back(pool.getThread()->name());
    EXPECT_EQ(names, (std::vector<QString> {"GFThreadPool thread 3", "GFThreadPool thread 2", "GFThreadPool thread 1",
                                            "GFThreadPool thread 3", "GFThreadPool thread 2"}));
}

TEST(GFRenderThreadTest, WorkRunsOnTheThreadAndInlineFromIt)
{
    GFRenderThread thread(QStringLiteral("render"));
    std::thread::id ranOn;
    thread.perform([&] { ranOn = std::this_thread::get_id(); }, true);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    // Work performed from the thread itself, waiting, runs at once instead of deadlocking.
    bool inner = false;
    thread.perform([&] { thread.perform([&] { inner = true; }, true); }, true);
    EXPECT_TRUE(inner);

    std::atomic<int> order {0};
    for (int i = 1; i <= 50; ++i)
        thread.perform([&order, i] { if (order == i - 1) order = i; }, false);
    thread.perform([] {}, true);
    EXPECT_EQ(order, 50) << "queued work runs in order";
}

TEST(GFRenderThreadTest, AWaiterGetsTheErrorOfItsWorkAndTheThreadGoesOn)
{
    GFRenderThread thread(QStringLiteral("render"));
    EXPECT_THROW(thread.perform([] { throw std::runtime_error("no picture"); }, true), std::runtime_error);
    // Work nobody waits for may fail too; the thread stays alive for what follows.
    thread.perform([] { throw std::runtime_error("no picture"); }, false);
    bool ran = false;
    thread.perform([&] { ran = true; }, true);
    EXPECT_TRUE(ran);
}

TEST(GFRenderThreadTest, AfterTheThreadEndsTheCallerRunsTheWork)
{
    GFRenderThread thread(QStringLiteral("render"));
    thread.cancel();
    bool ran = false;
    // Although the call does not ask to wait, the work has finished when it returns, so the flag
    // needs no barrier.
    thread.perform([&] { ran = true; }, false);
    EXPECT_TRUE(ran);
}

} // namespace

namespace {

TEST(GFRenderThreadTest, TheLastOwnerMayLetGoFromInsideTheThread)
{
    auto thread = std::make_shared<GFRenderThread>(QStringLiteral("render"));
    std::promise<void> released;
    GFRenderThread* raw = thread.get();
    // Moving the pointer in leaves the queued work as the only owner, hence the raw pointer for
    // the call. It must not be used afterwards.
    raw->perform([owner = std::move(thread), &released]() mutable {
        owner.reset(); // the thread's object goes while its own work runs
        released.set_value();
    }, false);
    released.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the detached thread ends cleanly
}

} // namespace
