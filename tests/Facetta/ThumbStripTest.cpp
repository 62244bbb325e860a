/*
 * Covers the thumbnail strip from layout arithmetic to user input. The layout functions are
 * checked alone with fixed sizes; the fixture then builds a strip of 800 by 160 with a recording
 * delegate and a resource locator that notes each icon asked for. Loading a dictionary fills the
 * strip with cells for one category, and arrows, wheel and scroller all move the same scroll
 * offset, which in turn decides which arrows are enabled. Clicks on cells come back through the
 * delegate. A last test checks one cell's own frames and its selected look.
 */
#include "ThumbStripLayout.h"
#include "VRButton.h"
#include "VRImageCellView.h"
#include "VRLabel.h"
#include "VRScroller.h"
#include "VRThumbImageTableView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace L = ThumbStripLayout;

namespace {

TEST(ThumbStripLayoutTest, ThreeItemsAre364WideAndStart128InAWiderScrollView)
{
    // Each item takes a slot of 118, a cell of 108 and a gap of 10, plus one leading gap: 3 × 118
    // + 10 = 364. With no items the leading gap remains.
    EXPECT_EQ(L::maxWdt(3), 364);
    EXPECT_EQ(L::maxWdt(0), 10);
    // The spare width is split evenly: (600 - 364) / 2 = 118, plus the leading gap of 10, gives
    // 128. The third cell lies two slots further, at 364.
    EXPECT_EQ(L::cellFrame(0, 3, 600), QRectF(128, 20, 108, 120));
    EXPECT_EQ(L::cellFrame(2, 3, 600), QRectF(364, 20, 108, 120));
    // Too many to fit: no centring, slots of 118 from 10.
    EXPECT_EQ(L::cellFrame(9, 10, 600), QRectF(9 * 118 + 10, 20, 108, 120));
    // Content of 10 × 118 + 10 = 1190 less the visible 600.
    EXPECT_EQ(L::maxScrollWdt(10, 600), 590);
}

TEST(ThumbStripLayoutTest, ScrollingStopsAtBothEndsAndTheArrowsFollow)
{
    // The arrows are listed left first, then right. They are computed from the clamped offset, as
    // the strip's state would be, so an overshoot to 700 gives the same arrows as standing exactly
    // at 590.
    struct Case {
        std::int64_t items;
        double scroll;
        double clamped;
        L::ArrowStates arrows;
    };
    // 10 items in 600 points: the end is at 590.
    const Case cases[] = {
        {10, -113, 0, {false, true}},
        {10, 0, 0, {false, true}},
        {10, 113, 113, {true, true}},
        {10, 590, 590, {true, false}},
        {10, 700, 590, {true, false}},
        {3, 113, 0, {false, false}}, // everything fits
        {0, 50, 0, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items scrolled to " << c.scroll);
        const double clamped = L::clampScroll(c.scroll, c.items, 600);
        EXPECT_EQ(clamped, c.clamped);
        EXPECT_EQ(L::arrowStates(c.items, 600, clamped), c.arrows);
    }
}

TEST(ThumbStripLayoutTest, FramesOfArrowsScrollViewAndCategoryButtons)
{
    const QSizeF strip(800, 160);
    // A column of 94 is kept free on each side for the arrows: 800 - 2 × 94 = 612.
    EXPECT_EQ(L::scrollViewFrame(strip), QRectF(94, 0, 612, 160));
    EXPECT_EQ(L::leftArrowFrame(strip), QRectF(10, 60, 94, 24));
    EXPECT_EQ(L::rightArrowFrame(strip), QRectF(716, 60, 94, 24));
    // An arrow image keeps its own size and is centred in its side column: (94 - 20) / 2 = 37
    // across and (160 - 30) / 2 = 65 up. The right one adds the column's start, 706 + 37 = 743.
    EXPECT_EQ(L::arrowFrameForImage(QSizeF(20, 30), strip, true), QRectF(37, 65, 20, 30));
    EXPECT_EQ(L::arrowFrameForImage(QSizeF(20, 30), strip, false), QRectF(743, 65, 20, 30));
    // Two items take 2 × 118 = 236. Fifty items would take far more than the view, and the width
    // used for centring stops at 480.
    EXPECT_EQ(L::resizedScrollViewX(2, 800), (612 - 236) / 2.0 + 93);
    EXPECT_EQ(L::resizedScrollViewX(50, 800), (612 - 480) / 2.0 + 93);
    // Three buttons of 96, 106 apart, centred in 800: they span 308 from 246.
    EXPECT_EQ(L::categoryButtonFrame(0, 3, 800), QRectF(246, 0, 96, 0));
    EXPECT_EQ(L::categoryButtonFrame(2, 3, 800), QRectF(458, 0, 96, 0));
}

TEST(ThumbStripLayoutTest, IconNamesComeFromTheKeyAfterItsFirstDoubleDash)
{
    // Only the first double dash splits the key, so "Fade--Out" stays whole, and white space
    // around the key is dropped. A rejected or empty name gives an empty result without the
    // prefix, as the row with prefix "x" shows.
    const struct {
        const char* prefix;
        const char* key;
        const char* name;
    } cases[] = {
        {"Effect_", "03--Dissolve", "Effect_Dissolve"},
        {"", "Dissolve", "Dissolve"},
        {"", "01--Fade--Out", "Fade--Out"},
        {"", " 02--Wipe \n", "Wipe"},
        // Keys never lead outside the resource folder.
        {"", "01--../../secret", ""},
        {"", "a/b", ""},
        {"x", "01--\\evil", ""},
        {"", "01--..", ""},
        {"", "01--", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(L::iconResourceName(QString::fromUtf8(c.prefix), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.name));
    }
}

// A press and a release in the middle of the button, as the user clicks it.
void click(VRButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

class RecordingStripDelegate final : public VRThumbImageTableViewDelegate {
public:
    // Calls are stored in order with their arguments, so a test can check how often the strip
    // reported as well as what.
    std::vector<std::pair<QVariantMap, QString>> selections;
    std::vector<std::pair<std::int64_t, QString>> infos;
    void selectCellWithDictionary(const QVariantMap& dictionary, const QString& key) override
    {
        selections.emplace_back(dictionary, key);
    }
    void showMediaInfoAtIndex(std::int64_t index, const QString& key) override { infos.emplace_back(index, key); }
};

// The keyName entry is added only when a name is given, which lets tests cover both an item with a
// display name and one that falls back to its key.
QVariantMap item(const QString& keyName = {})
{
    QVariantMap map;
    map.insert(QStringLiteral("value"), 7);
    if (!keyName.isEmpty())
        map.insert(QStringLiteral("keyName"), keyName);
    return map;
}

// Two categories; "Effects" has three items, "Titles" twelve.
QVariantMap categories()
{
    // The items are inserted out of order on purpose of the test's key order: QVariantMap sorts by
    // key, and digits sort before letters, so the order becomes Dissolve, Wipe, Zoom.
    QVariantMap effects;
    effects.insert(QStringLiteral("02--Wipe"), item());
    effects.insert(QStringLiteral("01--Dissolve"), item(QStringLiteral("Soft dissolve")));
    effects.insert(QStringLiteral("Zoom"), item());
    // Keys are padded to two digits, "00--Title" to "11--Title", so that text order matches number
    // order; unpadded, "10" would sort before "2".
    QVariantMap titles;
    for (int i = 0; i < 12; ++i)
        titles.insert(QStringLiteral("%1--Title").arg(i, 2, 10, QChar(u'0')), item());
    return {{QStringLiteral("Effects"), effects}, {QStringLiteral("Titles"), titles}};
}

class ThumbStripTest : public testing::Test {
protected:
    // The strip is built with the window as parent, so the window must be declared before it. The
    // delegate and the list of names come later but exist by the time this body runs.
    ThumbStripTest()
        : strip(QSize(800, 160), &window)
    {
        strip.setThumbImageTableViewDelegate(&delegate);
        strip.setResourceLocator([this](const QString& name, const QString& type) {
            asked << name + QStringLiteral(".") + type;
            return QString();
        });
    }

    QWidget window;
    VRThumbImageTableView strip;
    RecordingStripDelegate delegate;
    QStringList asked;
};

TEST_F(ThumbStripTest, ACategoryLoadsItsItemsInKeyOrderWithTitlesAndIcons)
{
    strip.initDictionary(categories(), QStringLiteral("Icon_"));
    EXPECT_EQ(strip.categoryArray(), QStringList({QStringLiteral("Effects"), QStringLiteral("Titles")}));
    // Loading the dictionary also opens the first category in key order.
    EXPECT_EQ(strip.currentKey(), QStringLiteral("Effects"));
    ASSERT_EQ(strip.objectArray().size(), 3u);
    EXPECT_EQ(strip.objectArray()[0].orderName, QStringLiteral("01--Dissolve"));
    // A keyName in the item's dictionary replaces the key as title; without one, the next item
    // shows its whole key, number included.
    EXPECT_EQ(strip.objectArray()[0].keyName, QStringLiteral("Soft dissolve"));
    EXPECT_EQ(strip.objectArray()[1].keyName, QStringLiteral("02--Wipe"));
    // Icon names are built from the order key and not from the display name, so the item titled
    // "Soft dissolve" still asks for Icon_Dissolve.
    EXPECT_EQ(asked, QStringList({QStringLiteral("Icon_Dissolve.png"), QStringLiteral("Icon_Wipe.png"),
                                  QStringLiteral("Icon_Zoom.png")}));

    const std::vector<VRImageCellView*> cells = strip.cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->cellTitle(), QStringLiteral("Soft dissolve"));
    EXPECT_EQ(cells[0]->textKey(), QStringLiteral("01--Dissolve"));
    // 612 points of scroll view, 364 of content: the first cell starts 124 + 10 in, 20 points
    // above the scroller (the 151 points of the strip's 160 above it).
    EXPECT_EQ(cells[0]->geometry(), QRect(134, 151 - 140, 108, 120));
    EXPECT_EQ(cells[2]->cellIndex(), 2);
    // The content of 364 fits in the 612 visible points, so there is nothing to scroll to on
    // either side.
    EXPECT_FALSE(strip.toLeftButton()->bEnabled());
    EXPECT_FALSE(strip.toRightButton()->bEnabled());

    strip.loadCategoryByMediaType(1, {});
    EXPECT_EQ(strip.currentKey(), QStringLiteral("Titles"));
    EXPECT_EQ(strip.cells().size(), 12u);
    // There are only two categories, so index 5 is out of range and leaves the current one loaded.
    strip.loadCategoryByMediaType(5, {});
    EXPECT_EQ(strip.currentKey(), QStringLiteral("Titles"));
}

TEST_F(ThumbStripTest, ArrowsScroll113AndStopAtTheEnds)
{
    strip.initDictionary(categories(), {});
    strip.loadCategoryByMainKey(QStringLiteral("Titles"), {});
    // 12 × 118 + 10 = 1426 in 612: the end is at 814.
    EXPECT_EQ(strip.maxScrollWdt(), 814);
    EXPECT_EQ(strip.imageParentView()->width(), 1426);
    EXPECT_FALSE(strip.toLeftButton()->bEnabled());
    EXPECT_TRUE(strip.toRightButton()->bEnabled());

    click(strip.toLeftButton()); // disabled: nothing
    EXPECT_EQ(strip.scrollXDelta(), 0);
    click(strip.toRightButton());
    EXPECT_EQ(strip.scrollXDelta(), 113);
    // The offset and the scroll bar must agree, since either of them can start a move.
    EXPECT_EQ(strip.scrollView()->horizontalScrollBar()->value(), 113);
    EXPECT_TRUE(strip.toLeftButton()->bEnabled());
    // Seven clicks in all reach 7 × 113 = 791 and the eighth is cut to 814, which disables the
    // arrow and ends the loop. The limit of 10 keeps a stuck arrow from looping for ever.
    for (int i = 0; i < 10 && strip.toRightButton()->bEnabled(); ++i)
        click(strip.toRightButton());
    EXPECT_EQ(strip.scrollXDelta(), 814);
    EXPECT_FALSE(strip.toRightButton()->bEnabled());
    click(strip.toLeftButton());
    // Steps back from the clamped end, 814 - 113 = 701, and not from a multiple of 113.
    EXPECT_EQ(strip.scrollXDelta(), 701);

    // A wheel notch down moves 5 points right; the strip keeps the event.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip.imageParentView(), &wheel);
    // One notch is an angle of 120; the strip goes from 701 to 706.
    EXPECT_EQ(strip.scrollXDelta(), 706);

    // A new category starts at the left again.
    strip.loadCategoryByMainKey(QStringLiteral("Effects"), {});
    EXPECT_EQ(strip.scrollXDelta(), 0);
    EXPECT_FALSE(strip.toRightButton()->bEnabled());
}

TEST_F(ThumbStripTest, TheScrollerIsDrawnFromTheOwnersImagesAndADragMovesTheStrip)
{
    strip.initDictionary(categories(), {});
    strip.loadCategoryByMainKey(QStringLiteral("Titles"), {});
    // The custom scroller is installed as the scroll area's own horizontal bar, so Qt keeps its
    // range and value in step with the content.
    ASSERT_EQ(strip.scrollView()->horizontalScrollBar(), strip.scroller());
    QImage slot(30, 9, QImage::Format_ARGB32);
    slot.fill(QColor(0, 0, 200));
    QImage knob(30, 9, QImage::Format_ARGB32);
    knob.fill(QColor(0, 200, 0));
    strip.setHScrollerBg(slot);
    strip.setHScrollerFg(knob);
    // The scroller runs under the cells along the strip's 9 bottom points, from x 94; the knob
    // shows the first 612 of 1426 points.
    const QImage start = strip.grab().toImage();
    EXPECT_EQ(strip.scrollView()->viewport()->height(), 151);
    // The knob covers about 612 / 1426 of the 612-point track, some 263 points, so x 50 lies on
    // the knob and x 500 on the slot.
    EXPECT_EQ(start.pixelColor(94 + 50, 155), QColor(0, 200, 0));
    EXPECT_EQ(start.pixelColor(94 + 500, 155), QColor(0, 0, 200));

    // Setting the value stands in for a drag. The strip must pick up the new offset and, being
    // between the ends, enable both arrows.
    strip.scroller()->setValue(300);
    EXPECT_EQ(strip.scrollXDelta(), 300);
    EXPECT_TRUE(strip.toLeftButton()->bEnabled());
    EXPECT_TRUE(strip.toRightButton()->bEnabled());
    const QImage dragged = strip.grab().toImage();
    // At 300 the knob starts near 300 × 612 / 1426 = 129 and ends near 391, so x 50 now shows the
    // slot and x 300 the knob.
    EXPECT_EQ(dragged.pixelColor(94 + 50, 155), QColor(0, 0, 200));
    EXPECT_EQ(dragged.pixelColor(94 + 300, 155), QColor(0, 200, 0));
}

TEST_F(ThumbStripTest, ClicksSelectOneCellAndReportTheItemsDictionary)
{
    strip.initDictionary(categories(), {});
    std::vector<VRImageCellView*> cells = strip.cells();
    QTest::mouseClick(cells[1], Qt::LeftButton);
    EXPECT_TRUE(cells[1]->bSelected());
    // The window is not shown, so isVisible() would be false in any case; isVisibleTo asks whether
    // the button would show along with its cell.
    EXPECT_TRUE(cells[1]->settingBtn()->isVisibleTo(cells[1]));
    ASSERT_EQ(delegate.selections.size(), 1u);
    EXPECT_EQ(delegate.selections[0].second, QStringLiteral("02--Wipe"));
    EXPECT_EQ(delegate.selections[0].first.value(QStringLiteral("value")).toInt(), 7);

    QTest::mouseClick(cells[0], Qt::LeftButton);
    EXPECT_TRUE(cells[0]->bSelected());
    EXPECT_FALSE(cells[1]->bSelected());
    EXPECT_FALSE(cells[1]->settingBtn()->isVisibleTo(cells[1]));

    // The settings button does two things: it selects its cell, clearing the former one, and
    // reports the cell's index and order key.
    click(cells[2]->settingBtn());
    EXPECT_TRUE(cells[2]->bSelected());
    EXPECT_FALSE(cells[0]->bSelected());
    ASSERT_EQ(delegate.infos.size(), 1u);
    EXPECT_EQ(delegate.infos[0], std::make_pair(std::int64_t(2), QStringLiteral("Zoom")));

    // Here the cell is found by its display name; its order key is "01--Dissolve".
    strip.selectImageCellWithKey(QStringLiteral("Soft dissolve"));
    EXPECT_TRUE(cells[0]->bSelected());
    EXPECT_FALSE(cells[2]->bSelected());
}

TEST_F(ThumbStripTest, CategoryButtonsLoadTheirCategory)
{
    strip.initDictionary(categories(), {});
    strip.addCategoryButton();
    const auto buttons = strip.categoryView()->findChildren<VRButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // Tags start at 100, so the second category carries 101.
    EXPECT_EQ(buttons[1]->tag(), 101);
    EXPECT_EQ(buttons[1]->textTitle(), QStringLiteral("Titles"));
    ASSERT_TRUE(buttons[1]->delegate());
    // Calls the delegate directly with the button as sender, which tests the route from the button
    // to its category without depending on mouse handling.
    buttons[1]->delegate()->buttonUp(buttons[1]);
    EXPECT_EQ(strip.currentKey(), QStringLiteral("Titles"));
    EXPECT_EQ(strip.cells().size(), 12u);
}

TEST_F(ThumbStripTest, CellsAddedOneByOneAndRemovedTogether)
{
    strip.addObject({QStringLiteral("One"), QStringLiteral("1"), {}});
    strip.addObject({{}, QStringLiteral("2"), {}});
    ASSERT_EQ(strip.cells().size(), 2u);
    // With the first field left empty, the title falls back to the second.
    EXPECT_EQ(strip.cells()[1]->cellTitle(), QStringLiteral("2"));
    strip.removeAllThumbImageView();
    EXPECT_TRUE(strip.cells().empty());
    EXPECT_TRUE(strip.objectArray().empty());
    EXPECT_FALSE(strip.toRightButton()->bEnabled());
}

TEST(ImageCellViewTest, SelectedCellFillsWithItsBackgroundOrRed)
{
    QWidget window;
    VRImageCellView cell(&window);
    cell.resize(108, 120);
    cell.layoutForSize();
    // The icon is 74 square and centred across: (108 - 74) / 2 = 17. That leaves x 2, sampled
    // below, clear of it.
    EXPECT_EQ(VRImageCellView::iconFrame(QSizeF(108, 120)), QRectF(17, 25, 74, 74));
    EXPECT_EQ(cell.imageTitle()->geometry(), QRect(0, 105, 108, 15));
    EXPECT_EQ(cell.settingBtn()->geometry(), QRect(88, 0, 20, 20));
    EXPECT_NE(cell.grab().toImage().pixelColor(2, 50), QColor(Qt::red));
    cell.selectView();
    EXPECT_EQ(cell.grab().toImage().pixelColor(2, 50), QColor(Qt::red));
    QImage pattern(4, 4, QImage::Format_ARGB32);
    pattern.fill(QColor(0, 90, 0));
    // The cell is already selected, so the new image must replace the red fill without another
    // selection.
    cell.setCellBackGroundImage(pattern);
    EXPECT_EQ(cell.grab().toImage().pixelColor(2, 50), QColor(0, 90, 0));

    QImage gear(12, 10, QImage::Format_ARGB32);
    gear.fill(Qt::blue);
    cell.setSettingImage(gear);
    // The button shrinks to the image and sits 5 points in from the upper right corner: 108 - 12 -
    // 5 = 91. The image also takes the place of the button's text.
    EXPECT_EQ(cell.settingBtn()->geometry(), QRect(91, 5, 12, 10));
    EXPECT_TRUE(cell.settingBtn()->textTitle().isEmpty());
}

} // namespace
