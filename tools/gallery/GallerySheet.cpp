/*
 * Collects captioned pictures and lays them out in rows on one titled image. Widgets are painted
 * straight into an image over the sheet's ground colour, and that same colour later tells whether
 * a picture stayed blank. Because timelines read their photos in the background, each widget is
 * first given time to finish loading. Message boxes are found among the application's open
 * windows, pictured and closed.
 */
#include "GallerySheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QWidget>
#include <TLTimeLineView.h>
#include <algorithm>

namespace {

constexpr int kMargin = 16;
constexpr int kCaptionHeight = 18;
constexpr int kTitleHeight = 30;
constexpr int kMaxRowWidth = 900;

const QColor kGround(0x24, 0x25, 0x28);

// Nothing but the ground, or nothing at all.
bool blank(const QImage& image)
{
    if (image.isNull())
        return true;
    // Fully transparent pixels count as blank too, and the first pixel of another kind ends the
    // scan.
    const QRgb ground = kGround.rgba();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != ground && qAlpha(pixel) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

GallerySheet::GallerySheet(QString title)
    : title_(std::move(title))
{
}

void GallerySheet::add(const QString& caption, const QImage& picture)
{
    states_.push_back({caption, picture});
}

void GallerySheet::add(const QString& caption, QWidget& widget)
{
    widget.ensurePolished();
    // Waits before the image is made, so that timeline thumbnails are in place when the widget is
    // painted.
    waitForTimelinePhotos(widget);
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(kGround);
    // Leaves out the window background flag, so the ground shows wherever the widget paints
    // nothing; blank() depends on this.
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    add(caption, picture);
}

QStringList GallerySheet::blankStates() const
{
    QStringList result;
    for (const State& state : states_) {
        if (blank(state.picture))
            result << state.caption;
    }
    return result;
}

QImage GallerySheet::render() const
{
    // Lay the states out in rows no wider than kMaxRowWidth.
    struct Place {
        QPoint at;
        // Points into states_, which does not change while render() runs.
        const State* state;
    };
    std::vector<Place> places;
    int x = kMargin;
    int y = kMargin + kTitleHeight;
    int rowHeight = 0;
    int width = 0;
    QFont captionFont(QStringLiteral("DejaVu Sans"));
    captionFont.setPixelSize(11);
    const QFontMetrics captionMetrics(captionFont);
    for (const State& state : states_) {
        // A cell is as wide as the wider of picture and caption, so neighbouring captions do not
        // overlap. An empty picture still gets a height of one.
        const QSize size = state.picture.size().expandedTo(QSize(captionMetrics.horizontalAdvance(state.caption), 1));
        // After a picture 640 wide, x is 672, so one of 300 would reach 972 and starts a new row.
        // The first test keeps a picture wider than the limit from leaving an empty row before it.
        if (x > kMargin && x + size.width() > kMaxRowWidth) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        places.push_back({QPoint(x, y), &state});
        x += size.width() + kMargin;
        // x already includes the gap after the picture, which becomes the right margin of the
        // widest row.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, size.height() + kCaptionHeight);
    }
    // y is the top of the last row, whose height has not been added yet. With no states this gives
    // 62, enough for the title and margins.
    const int height = y + rowHeight + kMargin;
    QImage sheet(std::max(width, 320), height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(kGround);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xe0, 0xe0, 0xe0));
    painter.drawText(QRect(kMargin, kMargin, sheet.width(), kTitleHeight), Qt::AlignLeft | Qt::AlignTop, title_);
    painter.setFont(captionFont);
    for (const Place& place : places) {
        painter.setPen(QColor(0xa0, 0xa0, 0xa0));
        painter.drawText(QRect(place.at, QSize(400, kCaptionHeight)), Qt::AlignLeft | Qt::AlignTop,
                         place.state->caption);
        const QPoint pictureAt = place.at + QPoint(0, kCaptionHeight);
        // A hairline frame shows where the picture's bounds lie.
        painter.setPen(QColor(0x44, 0x46, 0x4a));
        // The outline lies just outside the picture: for 100 by 50 it covers 102 by 52, so drawing
        // the picture next does not hide it.
        painter.drawRect(QRect(pictureAt - QPoint(1, 1), place.state->picture.size() + QSize(1, 1)));
        painter.drawImage(pictureAt, place.state->picture);
    }
    return sheet;
}

void waitForTimelinePhotos(QWidget& widget)
{
    QList<TLTimeLineView*> timelines = widget.findChildren<TLTimeLineView*>();
    // findChildren() leaves out the widget itself, which may be a timeline too.
    if (auto* self = qobject_cast<TLTimeLineView*>(&widget))
        timelines << self;
    if (timelines.isEmpty())
        return;
    // Paints once into an image that is thrown away, so that thumbnail reads set off by painting
    // are under way before the first check. The minimum size avoids a null image for an empty
    // widget.
    QImage scratch(widget.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    widget.render(&scratch, QPoint(), QRegion(), QWidget::DrawChildren);
    QElapsedTimer waited;
    waited.start();
    const auto reading = [&] {
        return std::any_of(
            timelines.begin(), timelines.end(), [](const TLTimeLineView* t) { return t->readingPhotoThumbnails(); });
    };
    // Gives up after five seconds, and the picture is then taken with whatever has loaded.
    while (reading() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass lets updates queued by the last finished read arrive.
    QCoreApplication::processEvents();
}

void addOpenMessageBoxes(GallerySheet& sheet, const QString& caption)
{
    QCoreApplication::processEvents();
    // topLevelWidgets() returns a list of its own, so closing a box does not disturb the loop.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // Closed boxes may still exist as hidden widgets, and this keeps them from being pictured
        // again under a later caption.
        if (!box || !box->isVisible())
            continue;
        box->adjustSize();
        sheet.add(caption, *box);
        box->close();
    }
    QCoreApplication::processEvents();
}
