/*
 * Turns pointer positions into a percent and the percent back into piece positions, with bounds as
 * the shared track for both. Presses and drags go through moveTo, which stores, redraws and
 * reports; painting reads progress_ and pressed_.
 */
#include "KDSliderProgressView.h"

#include "NSImageDraw.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

KDSliderProgressView::KDSliderProgressView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setProgress(50);
}

// Does not call the delegate, so an owner can set the percent without hearing it back.
void KDSliderProgressView::setProgress(double percent)
{
    progress_ = std::clamp(percent, 0.0, 100.0);
    update();
}

QRectF KDSliderProgressView::bounds() const
{
    // The highlighted knob's width is used even when not pressed, so the track does not shift on a
    // press.
    const double knobWidth = pointSize(hightlightSlider_).width();
    return QRectF(knobWidth / 2, 0, width() - knobWidth, height());
}

double KDSliderProgressView::percentAt(double x, const QRectF& track)
{
    if (track.width() <= 0)
        return 0;
    // In a view 200 wide with a knob of 20 the track runs from 10 to 190, so x 55 gives 45 * 100 /
    // 180 = 25. Pointers beyond the ends give 0 or 100.
    return std::clamp((x - track.x()) * 100 / track.width(), 0.0, 100.0);
}

QRectF KDSliderProgressView::backgroundRect() const
{
    const QRectF r = bounds();
    const double h = pointSize(backgroundImage_).height();
    return QRectF(r.x(), r.y() + (r.height() - h) / 2, r.width(), h);
}

QRectF KDSliderProgressView::foregroundRect() const
{
    const QRectF r = bounds();
    const double h = pointSize(foregroundImage_).height();
    return QRectF(r.x(), r.y() + (r.height() - h) / 2 + 1, progress_ / 100 * r.width(), h);
}

QRectF KDSliderProgressView::sliderRect() const
{
    const QRectF r = bounds();
    const QSizeF knob = pointSize(pressed_ ? hightlightSlider_ : slider_);
    // Centres the knob on the percent: 25 in that view puts its middle back at 55.
    return QRectF(r.x() + progress_ / 100 * r.width() - knob.width() / 2, r.y() + (r.height() - knob.height()) / 2,
        knob.width(), knob.height());
}

void KDSliderProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    NSImageDraw::drawConstHeightAtFrame(yUp, backgroundImage_, backgroundRect());
    NSImageDraw::drawConstHeightAtFrame(yUp, foregroundImage_, foregroundRect());
    const QImage& knob = pressed_ ? hightlightSlider_ : slider_;
    if (!knob.isNull())
        painter.drawImage(YUpPainter::flipped(sliderRect(), height()), knob);
}

void KDSliderProgressView::moveTo(double x)
{
    progress_ = percentAt(x, bounds());
    update();
    if (delegate_)
        delegate_->sliderProgressView(this, progress_);
}

void KDSliderProgressView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    pressed_ = true;
    moveTo(event->position().x());
}

void KDSliderProgressView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() & Qt::LeftButton)
        moveTo(event->position().x());
}

void KDSliderProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    pressed_ = false;
    update();
}
