/*
 * Keeps the play-head's frame, visibility and highlight, and draws it from an image or a plain
 * colour. The frame starts out empty, and moves are ignored until showSlider() or setFrame() gives
 * it a size.
 */
#include "TLSliderView.h"

#include "TLConfig.h"
#include "TimelineDataSource.h"

#include <KDCustomView.h>
#include <YUpPainter.h>

QRectF TLSliderView::initialFrame(const std::optional<QImage>& lineImage, double rootHeight)
{
    // Centred on time 0 either way, so that its centre line shows the time it stands for.
    const double width = lineImage ? pointSize(*lineImage).width() : 2.0;
    return QRectF(-width / 2.0, 0.0, width, rootHeight);
}

void TLSliderView::showSlider(TimelineDataSource& dataSource, double rootHeight)
{
    // An existing frame is kept, so hiding and showing again leaves the play-head where it was.
    if (frame_.isEmpty())
        frame_ = initialFrame(dataSource.timelineImageForSliderLine(), rootHeight);
    hidden_ = false;
}

void TLSliderView::moveToAxisX(float x)
{
    if (frame_.isEmpty())
        return;
    // With a width of 2, x 100 puts the left edge at 99.
    frame_.moveLeft(x - frame_.width() / 2.0);
    hightlightSlider();
}

bool TLSliderView::hightlightSlider()
{
    if (selected_)
        return false;
    selected_ = true;
    return true;
}

bool TLSliderView::unHightlightSlider()
{
    if (!selected_)
        return false;
    selected_ = false;
    return true;
}

void TLSliderView::resize(const QRectF& visible)
{
    // Unlike isEmpty(), isNull() needs both sides to be zero, so a frame made with root height 0
    // still has its width and gains a height here.
    if (frame_.isNull())
        return;
    frame_ = QRectF(frame_.x(), visible.y(), frame_.width(), visible.height());
}

void TLSliderView::paint(YUpPainter& painter, TimelineDataSource& dataSource) const
{
    if (hidden_ || frame_.isEmpty())
        return;
    // The normal line image decides the drawing mode: without it the selected image is not asked
    // for, and the highlight does not alter the colour fill.
    if (const std::optional<QImage> line = dataSource.timelineImageForSliderLine()) {
        const QImage image = selected_ ? dataSource.timelineImageForSelectedSliderLine() : *line;
        KDCustomView::drawConstWidthImage(painter, image, frame_);
        return;
    }
    if (const std::optional<QColor> colour = TLConfig::sliderColor())
        painter.fillRect(frame_, *colour);
}
