// The off-screen buffer of a movie build.
#include "CompositionFixtures.h"
#include "OffscreenBuffer.h"

#include <gtest/gtest.h>

using namespace mv;
using namespace mv::test;

// Creation refuses a side under 16, and a created buffer lends its context to a renderer whose
// frames are read back as images. Each frame is drawn, flushed and then snapshotted, in that
// order. The pointer from snapshotImage() refers to pixels that the next snapshot overwrites,
// while snapshotImageRep() gives an image with pixels of its own.
TEST(OffscreenBuffer, RefusesSidesBelowSixteen)
{
    for (const QSize size : {QSize(15, 100), QSize(100, 15), QSize(0, 0), QSize(-16, 32)})
        EXPECT_FALSE(OffscreenBuffer::create(size.width(), size.height()).ok()) << size.width() << "x" << size.height();
    Result<std::unique_ptr<OffscreenBuffer>> smallest = OffscreenBuffer::create(16, 16);
    ASSERT_TRUE(smallest.ok()) << smallest.error().toStdString();
    EXPECT_EQ(smallest.value()->size(), QSize(16, 16));
}

TEST(OffscreenBuffer, SnapshotReusesOneBufferTopRowFirst)
{
    Result<std::unique_ptr<OffscreenBuffer>> buffer = OffscreenBuffer::create(40, 30);
    ASSERT_TRUE(buffer.ok());
    auto renderer = makeRenderer(
        compositionXml(input("Top", "color"),
                       shaderLayer("void main() { fragColor = uv.y > 0.5 ? Top : vec4(0, 1, 0, 1); }")),
        buffer.value()->context());
    ASSERT_TRUE(renderer);
    const uchar* firstBits = nullptr;
    for (const QColor top : {QColor(Qt::red), QColor(Qt::blue)}) {
        renderer->setValue(top, QStringLiteral("Top"));
        ASSERT_TRUE(renderer->renderAtTime(0));
        buffer.value()->flush();
        const QImage* frame = buffer.value()->snapshotImage();
        ASSERT_TRUE(frame);
        if (!firstBits)
            firstBits = frame->constBits();
        // True by itself in the first round; the second shows that the address did not change.
        EXPECT_EQ(frame->constBits(), firstBits);
        EXPECT_TRUE(near(pixelAt(*frame, 20, 0), top));
        // uv.y grows upwards, so row 29 is the bottom and gets green.
        EXPECT_TRUE(near(pixelAt(*frame, 20, 29), Qt::green));
    }
    const QImage kept = buffer.value()->snapshotImageRep();
    EXPECT_NE(kept.constBits(), firstBits);
    EXPECT_TRUE(near(pixelAt(kept, 0, 0), Qt::blue));
}
