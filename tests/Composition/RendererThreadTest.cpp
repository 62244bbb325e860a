// Renderers used from several threads: inputs set while another thread renders, and render
// threads of their own, each with its own context.
#include "CompositionFixtures.h"
#include "RendererLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace mv;
using namespace mv::test;

// Threads set inputs, draw and read back at the same time, first on one renderer and then on two.
// Single calls on one renderer may overlap without a lock held by the caller. Where a thread must
// read back the very frame it drew, both calls sit under one hold of RendererLock, whether the
// renderers have separate contexts or share one. Workers count mismatches in an atomic, which is
// compared after both have been joined.
TEST(RendererThreads, InputsSetDuringRenderingTakeEffectCleanly)
{
    auto renderer = makeRenderer(
        compositionXml(input("Image0", "image") + input("Image1", "image") + input("Percent", "number"),
                       shaderLayer("void main() { fragColor = mix(Image0_fit(uv), Image1_fit(uv), Percent); }")),
        makeContext(QSize(32, 32)));
    ASSERT_TRUE(renderer);
    const QImage red = solid(QSize(16, 16), Qt::red);
    const QImage blue = solid(QSize(16, 16), Qt::blue);
    std::atomic<bool> done {false};
    std::thread setter([&] {
        // Loops until the render thread has finished, however long its 200 frames take.
        for (int i = 0; !done; ++i) {
            renderer->setValue(i % 2 ? red : blue, QStringLiteral("Image0"));
            renderer->setValue(i % 2 ? blue : red, QStringLiteral("Image1"));
            // The cast comes before the division, which gives 0, 0.5 and 1; integer division would
            // turn the middle value into 0.
            renderer->setValue(double(i % 3) / 2, QStringLiteral("Percent"));
        }
    });
    std::thread render([&] {
        for (int i = 0; i < 200; ++i) {
            // The colour can be any mix while the inputs change, so success alone is checked.
            EXPECT_TRUE(renderer->renderAtTime(i / 30.0));
            if (i % 20 == 0) {
                EXPECT_FALSE(renderer->snapshotImage().isNull());
            }
        }
        done = true;
    });
    render.join();
    setter.join();

    // The last values set are what the next frame shows.
    renderer->setValue(red, QStringLiteral("Image0"));
    // At 0 the mix is Image0 alone, so the colour the setter left in Image1 does not matter.
    renderer->setValue(0.0, QStringLiteral("Percent"));
    ASSERT_TRUE(renderer->renderAtTime(0));
    EXPECT_TRUE(near(pixelAt(renderer->snapshotImage(), 16, 16), Qt::red));
}

TEST(RendererThreads, EachRenderThreadGetsItsOwnFrames)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255)};
    std::atomic<int> mismatches {0};
    auto work = [&](QColor colour) {
        auto renderer = makeRenderer(
            compositionXml(input("Tint", "color"), shaderLayer("void main() { fragColor = Tint; }")),
            makeContext(QSize(24, 24)));
        // A failed ASSERT returns from this lambda, ending its own thread, and still fails the
        // test.
        ASSERT_TRUE(renderer);
        renderer->setValue(colour, QStringLiteral("Tint"));
        for (int i = 0; i < 100; ++i) {
            // The frame is drawn and read back under one hold of the process-wide lock, as the
            // builder does; another thread's frame never lands in between.
            std::lock_guard lock(RendererLock::shared());
            if (!renderer->renderAtTime(i) || !near(pixelAt(renderer->snapshotImage(), 12, 12), colour))
                ++mismatches;
        }
    };
    std::thread first(work, colours[0]);
    std::thread second(work, colours[1]);
    first.join();
    second.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(RendererThreads, TwoRenderersOnOneContextTakeTurnsFromDifferentThreads)
{
    auto context = makeContext(QSize(16, 16));
    auto green = makeRenderer(compositionXml({}, shaderLayer("void main() { fragColor = vec4(0, 1, 0, 1); }")), context);
    auto white = makeRenderer(compositionXml({}, shaderLayer("void main() { fragColor = vec4(1); }")), context);
    ASSERT_TRUE(green && white);
    std::atomic<int> mismatches {0};
    auto work = [&](CompositionRenderer& renderer, QColor expected) {
        for (int i = 0; i < 100; ++i) {
            // Both renderers draw into one picture, so without this lock the other colour could
            // land between drawing and reading.
            std::lock_guard lock(RendererLock::shared());
            if (!renderer.renderAtTime(0) || !near(pixelAt(renderer.snapshotImage(), 8, 8), expected))
                ++mismatches;
        }
    };
    // std::thread copies its arguments; std::ref passes the renderer itself.
    std::thread first(work, std::ref(*green), QColor(Qt::green));
    std::thread second(work, std::ref(*white), QColor(Qt::white));
    first.join();
    second.join();
    EXPECT_EQ(mismatches, 0);
}
