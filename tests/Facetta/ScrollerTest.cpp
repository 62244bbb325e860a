/*
 * Checks scroll bars and table headers drawn from images, by comparing sizes, rectangles and
 * single pixels. Each image is one solid colour, so a sampled pixel tells which part was painted
 * last at that place. Knob geometry is first checked as a pure function, then through the widget's
 * style, and the drawing tests reuse one scrolled-to-end layout so that their pixel rows can be
 * worked out from it. Pixel rows count down, while knobFrame is y-up.
 */
#include "OVQTableHeaderCornerView.h"
#include "OVQTableHeaderView.h"
#include "ScrollerStyle.h"
#include "VRCustomScroller.h"
#include "VRScroller.h"

#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

QImage solid(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The widget's own drawing on a transparent ground.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without the DrawWindowBackground flag the widget's background is left out, so unpainted
    // pixels stay transparent.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A 15 x 300 scroller scrolled to the end: its knob is the lower half.
template <typename Scroller> void scrollToEnd(Scroller& scroller)
{
    scroller.resize(15, 300);
    // The knob's share is page over range plus page, 100 / (100 + 100), hence half of 300.
    scroller.setRange(0, 100);
    scroller.setPageStep(100);
    scroller.setValue(100);
}

TEST(ScrollerTest, FrameDecidesTheOrientationAndASquareIsHorizontal)
{
    struct Case {
        QSize size;
        bool vertical;
    };
    for (const Case c : {Case {{15, 300}, true}, Case {{300, 15}, false}, Case {{40, 40}, false}}) {
        QWidget window;
        VRCustomScroller custom(&window);
        custom.resize(c.size);
        VRScroller plain(&window);
        plain.resize(c.size);
        // Showing the window shows its children and delivers their pending resize events, which Qt
        // holds back while a widget is hidden.
        window.show();
        EXPECT_EQ(custom.isVert(), c.vertical) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(plain.isVert(), c.vertical);
        EXPECT_EQ(custom.orientation(), c.vertical ? Qt::Vertical : Qt::Horizontal) << "dragged as drawn";
    }
}

TEST(ScrollerTest, KnobFillsTheVisibleShareOfTheWholeSlot)
{
    struct Case {
        QRect bounds;
        bool vertical;
        int maximum, pageStep, value;
        QRect knob;
    };
    // The knob length is the slot times page / (maximum + page), 300 * 100 / 300 = 100 in the
    // third case, and the value moves it over what is left: 100 / 200 of 200 gives x 100. A page
    // of 1 against 10000 would leave no visible knob, so the length stops at 16 and the end
    // position is 300 - 16 = 284. With nothing to scroll the rectangle is empty.
    const Case cases[] = {
        {{0, 0, 15, 300}, true, 100, 100, 0, {0, 0, 15, 150}},
        {{0, 0, 15, 300}, true, 100, 100, 100, {0, 150, 15, 150}},
        {{0, 0, 300, 15}, false, 200, 100, 100, {100, 0, 100, 15}},
        {{0, 0, 300, 15}, false, 10000, 1, 10000, {284, 0, 16, 15}},
        {{0, 0, 300, 15}, false, 0, 100, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollerStyle::knobRect(c.bounds, c.vertical, 0, c.maximum, c.pageStep, c.value), c.knob)
            << c.maximum << " " << c.value;
    }
    // The scroll bar's own mouse handling sees the same knob and no arrows.
    VRCustomScroller scroller;
    scrollToEnd(scroller);
    QStyleOptionSlider option;
    option.initFrom(&scroller);
    option.orientation = Qt::Vertical;
    option.maximum = 100;
    option.pageStep = 100;
    option.sliderPosition = 100;
    QStyle* style = scroller.style();
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &scroller),
              QRect(0, 150, 15, 150));
    // Five points from the end, where a style with arrow buttons could put one, the hit must still
    // be the knob.
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(7, 295), &scroller),
              QStyle::SC_ScrollBarSlider);
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &scroller).isEmpty());
}

TEST(ScrollerTest, CustomScrollerDrawsSlotKnobAndGripMovedByItsOffset)
{
    VRCustomScroller scroller;
    scrollToEnd(scroller);
    const QImage bare = drawn(scroller);
    EXPECT_EQ(bare, [&] {
        QImage empty(bare.size(), bare.format());
        empty.fill(Qt::transparent);
        return empty;
    }()) << "no images: nothing of its own";

    scroller.setBgVerKnobImage(solid(15, 30, Qt::red));
    scroller.setFgVerKnobImage(solid(9, 30, Qt::blue));
    scroller.setFgVerKnobTopImage(solid(9, 10, Qt::green));
    scroller.setXDetal(3);
    scroller.setYDetal(40); // horizontal knobs only
    // In y-up terms the lower half starts at 0; only xDetal shifts a vertical knob, and the 40 of
    // yDetal leaves no trace.
    EXPECT_EQ(scroller.knobFrame(), QRectF(3, 0, 15, 150));
    const QImage image = drawn(scroller);
    EXPECT_EQ(image.pixelColor(5, 100), QColor(Qt::red)) << "slot above the knob";
    EXPECT_EQ(image.pixelColor(5, 180), QColor(Qt::blue)) << "knob";
    EXPECT_EQ(image.pixelColor(1, 180), QColor(Qt::red)) << "knob moved right by xDetal";
    // The grip, 10 high, centred on the 150-point knob: y-up 70..80, rows 220..229.
    EXPECT_EQ(image.pixelColor(5, 225), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(5, 215), QColor(Qt::blue));
}

TEST(ScrollerTest, PopUpScrollerNeedsBothImagesOrShowsTheSystemSlot)
{
    VRScroller scroller;
    scrollToEnd(scroller);
    scroller.setVScrollerBg(solid(15, 30, Qt::red));
    const QImage system = drawn(scroller);
    // A background alone is not enough: the red must not show until the knob image is set too.
    EXPECT_NE(system.pixelColor(7, 100), QColor(Qt::red));
    EXPECT_NE(system.pixelColor(7, 100).alpha(), 0) << "the system's slot";

    scroller.setVScrollerFg(solid(9, 30, Qt::blue));
    const QImage skinned = drawn(scroller);
    EXPECT_EQ(skinned.pixelColor(7, 100), QColor(Qt::red));
    EXPECT_EQ(skinned.pixelColor(5, 200), QColor(Qt::blue));
    EXPECT_EQ(skinned.pixelColor(0, 200), QColor(Qt::red)) << "knob one point in from the slot's edge";
}

TEST(TableHeaderTest, SortColumnShowsItsOwnBackgroundAndArrow)
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Date")});
    OVQTableHeaderView header;
    header.setModel(&model);
    header.resize(200, 20);
    header.setDefaultSectionSize(100);
    OVQTableHeaderCell& cell = header.headerCell();
    cell.setBackgroundImage(solid(9, 20, Qt::gray));
    cell.setSelectedOffImage(solid(9, 20, Qt::yellow));
    cell.setSelectedOnImage(solid(9, 20, Qt::cyan));
    cell.setLineImage(solid(1, 20, Qt::black));
    cell.setSortUpImage(solid(8, 6, Qt::green));
    cell.setSortDownImage(solid(8, 6, Qt::magenta));
    header.setSortIndicatorShown(true);
    header.setSortIndicator(1, Qt::DescendingOrder);
    header.show();

    const QImage image = header.grab().toImage();
    // The unsorted first column keeps the plain background, while the sorted one, from x 100 on,
    // takes the image given to setSelectedOnImage.
    EXPECT_EQ(image.pixelColor(30, 1), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::black)) << "line at the header's origin";
    EXPECT_EQ(image.pixelColor(130, 1), QColor(Qt::cyan));
    // Each section draws the line at its own left edge, so the second one is at x 100.
    EXPECT_EQ(image.pixelColor(100, 10), QColor(Qt::black));
    // The arrow at the right end, centred: x 187..194, rows 7..12.
    EXPECT_EQ(image.pixelColor(190, 10), QColor(Qt::magenta));

    header.setSortIndicator(1, Qt::AscendingOrder);
    EXPECT_EQ(header.grab().toImage().pixelColor(190, 10), QColor(Qt::green));

    OVQTableHeaderCornerView corner;
    corner.resize(15, 20);
    corner.setBlackgroundImage(solid(3, 3, Qt::darkBlue));
    // The last pixel of the corner is far outside a 3 x 3 image drawn unscaled.
    EXPECT_EQ(corner.grab().toImage().pixelColor(14, 19), QColor(Qt::darkBlue)) << "scaled over the corner";
}

} // namespace
