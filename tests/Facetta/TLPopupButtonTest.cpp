/*
 * Exercises the popup button from its plain geometry up to real clicks in a shown window. The
 * first tests check static list and row arithmetic, which needs no widget. The widget tests share
 * a fixture that owns a window, a button with three titles and a receiver: a click opens the
 * button's list as a child of the window, a click on a row closes it and hands the index to the
 * receiver on another thread. The receiver's promise carries the result back to the test thread.
 * The last two tests sample pixels of the drawn button and of the cell.
 */
#include "TLPopupButton.h"
#include "TLPopupMenuView.h"
#include "VRPopupButtonCell.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(TLPopupMenuViewTest, TheListFitsItsTitlesWithAFivePointMargin)
{
    // The widest title plus 25 gives the width, 70 + 25 = 95. Each row takes the tallest title's
    // height, so 3 × 15 plus two margins of 5 gives 55.
    EXPECT_EQ(TLPopupMenuView::listSize({QSizeF(40, 15), QSizeF(70, 12), QSizeF(55, 15)}), QSizeF(95, 55));
    EXPECT_EQ(TLPopupMenuView::listSize({}), QSizeF(25, 10));
}

TEST(TLPopupMenuViewTest, RowsCountFromTheBottomAndTheMarginsHoldNone)
{
    // Both margins are half-open in the upward direction: y = 5 already belongs to row 0, while y
    // = 50 is the first point of the top margin. Row 1 starts at 5 + 15 = 20.
    struct Case {
        double y;
        std::int32_t row;
    };
    // Three rows of 15 in a list 55 high.
    const Case cases[] = {{4, -1}, {5, 0}, {19.9, 0}, {20, 1}, {49.9, 2}, {50, -1}, {54, -1}, {-3, -1}, {60, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(TLPopupMenuView::rowAt(c.y, 55, 3), c.row);
    }
    // With no rows, a height of 10 is all margin and leaves no row height to divide by, so the
    // answer must be -1.
    EXPECT_EQ(TLPopupMenuView::rowAt(5, 10, 0), -1);
    // Row 2 of three is the top one, and its lower edge is 5 + 2 × 15 = 35.
    EXPECT_EQ(TLPopupMenuView::rowRect(2, QRectF(0, 0, 80, 55), 3), QRectF(0, 35, 80, 15));
}

// Takes the chosen index on whatever thread the action runs on.
struct Receiver {
    // A promise accepts one value, so a receiver can take one choice; a second call to choose
    // would throw from set_value.
    std::promise<std::pair<std::int64_t, std::thread::id>> chosen;
    int calls = 0;
    void choose(std::int64_t index)
    {
        ++calls;
        chosen.set_value({index, std::this_thread::get_id()});
    }
};

// The window is declared first and so destroyed last. The button, though a child of the window, is
// deleted by its unique_ptr before the window could delete it as a child.
struct ButtonFixture {
    QWidget window;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::unique_ptr<TLPopupButton> button =
        TLPopupButton::popupButtonWithItems({"First", "Second", "Third"}, receiver, &Receiver::choose);

    ButtonFixture()
    {
        window.resize(300, 300);
        button->setParent(&window);
        button->setGeometry(20, 30, 60, 20);
        window.show();
        window.activateWindow();
        // Closing through the focus depends on real focus changes, which Qt delivers only in an
        // active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The pointer is where the click happens, as on a real desktop.
    void click(QWidget* widget, QPoint at)
    {
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }
    void clickButton() { click(button.get(), QPoint(10, 10)); }
};

TEST(TLPopupButtonTest, APressOpensTheListUnderTheButtonAndAChoiceGoesToTheTargetOnAThreadOfItsOwn)
{
    ButtonFixture f;
    TLPopupMenuView* list = f.button->popupView();
    // Works the row height back out of the list height, since the real font's metrics are not
    // known here: two margins of 5 come off, then three rows share the rest.
    const int rowHeight = (list->height() - 10) / 3;
    f.clickButton();
    ASSERT_TRUE(f.button->status());
    EXPECT_EQ(list->parentWidget(), &f.window);
    // The button's lower left corner in the window: x 20, y 30 + 20.
    EXPECT_EQ(list->pos(), QPoint(20, 50));
    EXPECT_TRUE(list->hasFocus());

    // The top row: row 2 from the bottom is title 0.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 5 + rowHeight / 2), list->mapToGlobal(QPointF(20, 8)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    EXPECT_EQ(list->indexMouseOn(), 2);
    f.click(list, QPoint(20, 5 + rowHeight / 2));
    // The future may be taken after the click, because the promise's shared state keeps a value
    // that was set earlier.
    auto chosen = f.receiver->chosen.get_future();
    // The wait is bounded and asserted so that a lost action fails the test, whereas get() alone
    // would block for good.
    ASSERT_EQ(chosen.wait_for(10s), std::future_status::ready);
    const auto [index, thread] = chosen.get();
    EXPECT_EQ(index, 0);
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_FALSE(f.button->status());
    EXPECT_EQ(list->parentWidget(), nullptr);
}

TEST(TLPopupButtonTest, ASecondPressClosesWithoutChoosingAndAClickElsewhereClosesThroughTheFocus)
{
    ButtonFixture f;
    QWidget other(&f.window);
    other.setGeometry(200, 200, 40, 40);
    // Without a click focus policy the click would leave the focus on the list, and nothing would
    // tell it to close.
    other.setFocusPolicy(Qt::ClickFocus);
    other.show();

    f.clickButton();
    ASSERT_TRUE(f.button->status());
    f.clickButton();
    EXPECT_FALSE(f.button->status());
    EXPECT_EQ(f.button->popupView()->parentWidget(), nullptr);

    f.clickButton();
    ASSERT_TRUE(f.button->status());
    f.click(&other, QPoint(5, 5));
    EXPECT_FALSE(f.button->status());

    // Leaving its view takes the open list along.
    f.clickButton();
    ASSERT_TRUE(f.button->status());
    f.button->removeFromSuperview();
    EXPECT_FALSE(f.button->status());
    EXPECT_EQ(f.button->parentWidget(), nullptr);
    EXPECT_EQ(f.button->popupView()->parentWidget(), nullptr);
    f.button.reset(); // joins any action
    // The plain counter may be read here because the button's destruction has already joined the
    // action thread.
    EXPECT_EQ(f.receiver->calls, 0);
}

TEST(TLPopupButtonTest, AClickInTheBottomMarginChoosesNothingAndAGoneTargetIsNotCalled)
{
    ButtonFixture f;
    TLPopupMenuView* list = f.button->popupView();
    f.clickButton();
    // Four points above the lower edge lies in the 5-point margin, so no row is hit and the list
    // stays open.
    f.click(list, QPoint(20, list->height() - 4));
    EXPECT_TRUE(f.button->status());

    const std::weak_ptr<Receiver> gone = f.receiver;
    f.receiver.reset();
    // Shows that the button holds no owning reference to its target; otherwise the receiver would
    // still be alive here.
    ASSERT_TRUE(gone.expired());
    f.click(list, QPoint(20, 8));
    EXPECT_FALSE(f.button->status());
    f.button.reset(); // would crash under the sanitizers had the action reached the target
}

TEST(TLPopupButtonTest, WithoutAFaceImageTheButtonIsBlackClosedAndGreyOpen)
{
    ButtonFixture f;
    EXPECT_EQ(f.button->grab().toImage().pixelColor(30, 10), QColor(Qt::black));
    f.clickButton();
    EXPECT_EQ(f.button->grab().toImage().pixelColor(30, 10), QColor(128, 128, 128));

    QImage closed(6, 6, QImage::Format_ARGB32);
    closed.fill(Qt::blue);
    QImage open(6, 6, QImage::Format_ARGB32);
    open.fill(Qt::yellow);
    // Both images are set while the list is open, so the selected one must show first and the
    // normal one only after the closing click.
    f.button->setNormalImage(closed);
    f.button->setSelectedImage(open);
    EXPECT_EQ(f.button->grab().toImage().pixelColor(30, 10), QColor(Qt::yellow));
    f.clickButton();
    EXPECT_EQ(f.button->grab().toImage().pixelColor(30, 10), QColor(Qt::blue));
}

TEST(VRPopupButtonCellTest, TheSkinIsDrawnNinePartAndTheTitleInItsOwnColour)
{
    QImage skin(9, 9, QImage::Format_ARGB32);
    skin.fill(Qt::darkBlue);
    VRPopupButtonCell cell;
    cell.setPopupNormalImage(skin);
    cell.setTitleColor(QColor(Qt::yellow));
    cell.setTitle(QStringLiteral("WWWW"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    cell.setFont(font);

    QImage canvas(120, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas pixels are read.
        QPainter painter(&canvas);
        YUpPainter yUp(painter, canvas.height());
        cell.drawInteriorWithFrame(yUp, QRectF(0, 0, 120, 30), nullptr);
    }
    // A point near the right end, clear of the title, shows the skin stretched well beyond its own
    // 9 pixels.
    EXPECT_EQ(canvas.pixelColor(110, 25), QColor(Qt::darkBlue));
    // Counts yellowish pixels instead of probing one, since glyph shapes and smoothed edges vary.
    // Dark blue fails the red test and white fails the blue test, so only title pixels count.
    int yellow = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < 60; ++x)
            yellow += canvas.pixelColor(x, y).red() > 150 && canvas.pixelColor(x, y).blue() < 100;
    EXPECT_GT(yellow, 20);
}

} // namespace
