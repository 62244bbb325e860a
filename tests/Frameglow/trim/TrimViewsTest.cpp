// The time display, the volume pop-up window and the pop-up button cell of the trim editors.
#include <KDTimeView.h>
#include <KDVolumeSlider.h>
#include <KDVolumeWindow.h>
#include <MEPopUpButtonCell.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    uint64_t hundredths;
    const char* time;
    const char* micro;
};

// 6540 hundredths are 65 s and 40 left over, so the texts are "0:01:05:" and "40". Hours are not
// padded, and the colon at the end joins the first label to the second.
TEST(KDTimeViewTest, SplitsHundredthsIntoHoursMinutesSecondsAndHundredths)
{
    const TimeCase cases[] = {
        {6540, "0:01:05:", "40"},
        {0, "0:00:00:", "00"},
        {360000, "1:00:00:", "00"},
        {5999, "0:00:59:", "99"},
        {3600 * 100 * 12 + 61 * 100 + 7, "12:01:01:", "07"},
    };
    for (const TimeCase& c : cases) {
        const TimeViewText text = KDTimeView::textFromTimeValue(c.hundredths);
        EXPECT_EQ(text.time, QString::fromLatin1(c.time)) << c.hundredths;
        EXPECT_EQ(text.microTime, QString::fromLatin1(c.micro)) << c.hundredths;
    }
}

// A value above the maximum is dropped, not lowered to it, and the maximum itself is allowed. The
// maximum must thus be set before the time, or the display stays at 0.
TEST(KDTimeViewTest, IgnoresValuesAboveTheMaximum)
{
    KDTimeView view;
    view.setTimeValue(1);
    EXPECT_EQ(view.timeValue(), 0U) << "no maximum yet: every value above 0 is ignored";
    EXPECT_EQ(view.microTimeText()->text(), QStringLiteral("00"));

    view.setMaxTimeValue(6540);
    view.setTimeValue(6540);
    EXPECT_EQ(view.timeText()->text(), QStringLiteral("0:01:05:"));
    EXPECT_EQ(view.microTimeText()->text(), QStringLiteral("40"));

    view.setTimeValue(6541);
    EXPECT_EQ(view.timeValue(), 6540U);
    EXPECT_EQ(view.microTimeText()->text(), QStringLiteral("40"));
}

TEST(KDVolumeWindowTest, LaysTheControlsOnTheBackgroundOnlyWhenThereIsOne)
{
    KDVolumeWindow window;
    window.resize(40, 120);
    auto* slider = new KDVolumeSlider(window.contentView());
    slider->setGeometry(10, 10, 20, 100);
    // Kept only to compare addresses and never dereferenced, so it does not matter whether the
    // window deletes the widget when it puts another in its place.
    QWidget* madeContent = window.contentView();

    // A null image must leave the content widget alone. With a real image the controls move to a
    // new one that fills the 40x120 window, not the image's 30x30.
    window.adoptBackground(QImage());
    EXPECT_EQ(window.contentView(), madeContent);
    EXPECT_EQ(slider->parentWidget(), madeContent);

    QImage background(30, 30, QImage::Format_ARGB32);
    background.fill(Qt::darkGray);
    window.adoptBackground(background);
    EXPECT_NE(window.contentView(), madeContent);
    EXPECT_EQ(slider->parentWidget(), window.contentView());
    EXPECT_EQ(slider->geometry(), QRect(10, 10, 20, 100)) << "the controls keep their places";
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 0, 40, 120));
}

// The row y = 10 is sampled from the left: x = 1 is still untouched white, x = 2 is the outline
// where the inset frame begins, and x = 20 is the fill.
TEST(MEPopUpButtonCellTest, FillsTheInsetFrameAndOutlinesItInBlack)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    MEPopUpButtonCell cell;
    cell.setBackgroundColor(QColor(50, 49, 49));
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        cell.drawInteriorWithFrame(painter, QRectF(0, 0, 40, 20), QString(), Qt::white);
    }
    EXPECT_EQ(image.pixelColor(1, 10), QColor(Qt::white)) << "outside the 2-point inset";
    EXPECT_EQ(image.pixelColor(2, 10), QColor(Qt::black)) << "the outline";
    EXPECT_EQ(image.pixelColor(20, 10), QColor(50, 49, 49));
}

} // namespace
