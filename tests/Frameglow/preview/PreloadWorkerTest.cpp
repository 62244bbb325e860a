// Preload ranges: the range for the indexes the timeline shows, and the one worker that hands
// them on, the newest range winning over those that waited behind a slow hand-over.
#include <IndexSet.h>
#include <KDPreloadWorker.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

TEST(PreloadRange, FromTheFirstAndLastIndexShown)
{
    struct Case {
        int64_t first;
        int64_t last;
        GFIndexRange range;
    };
    for (const Case& c : { Case { 3, 7, { 3, 5 } }, Case { 0, 0, { 0, 1 } }, Case { mv::kNotFound, 7, { 0, 0 } },
             Case { 3, mv::kNotFound, { 0, 0 } }, Case { 5, 2, { 0, 0 } } }) {
        const GFIndexRange range = preloadRangeFrom(c.first, c.last);
        EXPECT_EQ(range, c.range) << c.first << ".." << c.last << " gave (" << range.location << ", " << range.length
                                  << ")";
    }
}

TEST(KDPreloadWorker, TheNewestRangeWinsOverThoseThatWaited)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<GFIndexRange> handed;
    bool release = false;
    {
        KDPreloadWorker worker([&](GFIndexRange range) {
            std::unique_lock lock(mutex);
            handed.push_back(range);
            changed.notify_all();
            // The first hand-over is slow: the view is busy unloading.
            changed.wait(lock, [&] { return release || handed.size() > 1; });
        });
        worker.request({ 1, 1 });
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return handed.size() == 1; }));
        }
        worker.request({ 2, 1 });
        worker.request({ 3, 1 });
        worker.request({ 4, 1 });
        {
            std::unique_lock lock(mutex);
            release = true;
            changed.notify_all();
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return handed.size() == 2; }));
        }
    }
    // The worker is gone: nothing else was handed over.
    EXPECT_EQ(handed, (std::vector<GFIndexRange> { { 1, 1 }, { 4, 1 } }));
}
