// The composition view of the Ken Burns editor's player.
#include "CompositionFixtures.h"
#include "CompositionView.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace mv;
using namespace mv::test;

// A shown view runs its own frame loop until the callback has been called three times, then its
// last frame and its painted surface must both be red. The callback sets the value that makes the
// picture red, so the colour depends on it. A second view with no composition must refuse to
// render or take values.
TEST(CompositionView, PlaysWithAFrameCallbackAndPaintsTheFrame)
{
    CompositionView view;
    view.resize(80, 60);
    view.show();
    ASSERT_TRUE(
        view.loadComposition(parse(compositionXml(input("Percent", "number"),
                                                  shaderLayer("void main() { fragColor = vec4(Percent, 0, 0, 1); }"))))
            .ok());
    int calls = 0;
    double lastTime = -1;
    view.setFrameCallback([&](CompositionView& shown, double time) {
        ++calls;
        EXPECT_GE(time, lastTime);
        lastTime = time;
        shown.setValue(1.0, QStringLiteral("Percent"));
    });
    view.startRendering();
    EXPECT_TRUE(view.isRendering());
    QElapsedTimer waited;
    waited.start();
    // qWait runs the event loop, so frames can arrive while waiting; five seconds is the limit.
    while (calls < 3 && waited.elapsed() < 5000)
        QTest::qWait(10);
    view.stopRendering();
    EXPECT_GE(calls, 3);
    ASSERT_FALSE(view.lastFrame().isNull());
    // Frames are in device pixels: at ratio 2 the size is 160x120.
    EXPECT_EQ(view.lastFrame().size(), QSize(80, 60) * view.devicePixelRatioF());
    EXPECT_TRUE(near(pixelAt(view.lastFrame(), 40, 30), Qt::red));

    const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(near(painted.pixelColor(painted.width() / 2, painted.height() / 2), Qt::red));
}

TEST(CompositionView, WithoutACompositionDrawsNothing)
{
    CompositionView view;
    EXPECT_FALSE(view.loadComposition(nullptr).ok());
    EXPECT_FALSE(view.renderer());
    EXPECT_FALSE(view.renderAtTime(0));
    EXPECT_FALSE(view.setValue(1.0, QStringLiteral("Percent")));
}
