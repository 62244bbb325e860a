/*
 * Paints from a cached layout, laidOut_, and passes left-button drags to the delegate. The cache
 * is rebuilt inside paintEvent when the pixel size, the device pixel ratio or the image's cacheKey
 * differs, so setters need not clear it.
 */
#include "KDConstHeightView.h"

#include "KDCustomView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

KDConstHeightView::KDConstHeightView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void KDConstHeightView::paintEvent(QPaintEvent* event)
{
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (laidOut_.size() != pixels || laidOut_.devicePixelRatio() != ratio || laidOutFrom_ != image_.cacheKey()) {
        laidOut_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        laidOut_.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, and the plan does not cover the whole frame.
        laidOut_.fill(Qt::transparent);
        QPainter painter(&laidOut_);
        YUpPainter yUp(painter, height());
        KDCustomView::drawConstHeightImage(yUp, image_, QRectF(0, 0, width(), height()));
        laidOutFrom_ = image_.cacheKey();
    }
    const QRect dirty = event->rect();
    QPainter painter(this);
    // The source rectangle is in the cache's device pixels: at ratio 2, a dirty x of 10 reads from
    // 20.
    painter.drawImage(dirty, laidOut_, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

void KDConstHeightView::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the drag that follows comes here.
    event->accept();
}

void KDConstHeightView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && delegate_)
        delegate_->viewMouseUpDownDragged(event);
    QWidget::mouseMoveEvent(event);
}
