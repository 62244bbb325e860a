// Where the editors and dialogs open, on the screens people have: whole, with their frames,
// centred on the window they serve.
#include <EditorPlacement.h>

#include <gtest/gtest.h>

namespace {

using EditorPlacement::centredOver;
using EditorPlacement::fitIntoScreen;

// Screens with a 24-pixel panel at the top, as desktops have them.
QRect available(int width, int height)
{
    return {0, 24, width, height - 24};
}

void expectWholeOn(const QRect& frame, const QRect& area, const QMargins& margins)
{
    EXPECT_TRUE(area.contains(frame.marginsAdded(margins))) << frame.x() << "," << frame.y() << " " << frame.width()
                                                           << "x" << frame.height();
}

TEST(EditorPlacementTest, AWindowIsMadeWholeOnEveryCommonScreenWithItsFrame)
{
    const QMargins frameMargins = EditorPlacement::kAssumedFrame;
    const struct {
        QSize screen;
        QRect frame;
        QRect expected;
    } cases[] = {
        // Fits as it stands: unchanged.
        {{1920, 1080}, {300, 200, 720, 520}, {300, 200, 720, 520}},
        // Stored past the right and bottom edges: moved in, size kept.
        {{1024, 768}, {600, 400, 720, 520}, {300, 244, 720, 520}},
        // Above the panel and left of the screen: moved down and right.
        {{1366, 768}, {-50, -132, 400, 300}, {4, 54, 400, 300}},
        // Taller than the screen (a font dialog): as tall as the room, at its top.
        {{1024, 768}, {100, 100, 600, 900}, {100, 54, 600, 710}},
        // Larger both ways.
        {{1440, 900}, {0, 0, 2000, 1200}, {4, 54, 1432, 842}},
    };
    for (const auto& c : cases) {
        const QRect area = available(c.screen.width(), c.screen.height());
        const QRect fitted = fitIntoScreen(c.frame, area, frameMargins);
        EXPECT_EQ(fitted, c.expected) << c.screen.width() << "x" << c.screen.height();
        expectWholeOn(fitted, area, frameMargins);
    }
    // A frameless window may reach the area's edges.
    EXPECT_EQ(fitIntoScreen({900, 700, 300, 200}, available(1024, 768), QMargins()), QRect(724, 568, 300, 200));
    // No screen: nothing to fit into.
    EXPECT_EQ(fitIntoScreen({5, 5, 10, 10}, QRect()), QRect(5, 5, 10, 10));
}

TEST(EditorPlacementTest, ADialogOpensCentredOnItsWindowAndStaysWhole)
{
    const QRect area = available(1024, 768);
    // Centred on a main window of the whole screen.
    EXPECT_EQ(centredOver({340, 320}, {0, 24, 1024, 744}, area).center(), QRect(0, 24, 1024, 744).center());
    // A main window near the right edge: the dialog stays on the screen.
    const QRect nearEdge = centredOver({600, 500}, {800, 300, 400, 400}, area);
    EXPECT_EQ(nearEdge.size(), QSize(600, 500));
    expectWholeOn(nearEdge, area, EditorPlacement::kAssumedFrame);
}

} // namespace
