/*
 * Paints the model's state back to front and passes it the left button's mouse events. Qt measures
 * y downwards and the model upwards, so points are flipped on the way in and the painter is given
 * the height to flip drawings on the way out.
 */
#include "KDTrimView.h"

#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

void drawWhole(YUpPainter& painter, const QImage& image, const QRectF& rect)
{
    if (image.isNull())
        return;
    DrawPlan plan;
    plan.ops.push_back({DrawSource::Image, QRectF(QPointF(0, 0), pointSize(image)), rect, 1.0});
    painter.draw(image, plan);
}

} // namespace

// The model lays itself out for `frameSize` at once. Its redraw request runs directly on the
// widget's thread and is queued when it comes from another.
KDTrimView::KDTrimView(QSize frameSize, QWidget* parent)
    : QWidget(parent)
    , model_(QSizeF(frameSize))
{
    resize(frameSize);
    setFocusPolicy(Qt::ClickFocus);
    // The positions may change on any thread; the repaint is asked for on this one.
    model_.setNeedsDisplay([this] { QMetaObject::invokeMethod(this, [this] { update(); }); });
}

void KDTrimView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    const QImage background = model_.backgound();
    const QImage foreground = model_.forgound();
    yUp.draw(background, KDTrimModel::backgroundPlan(pointSize(background), model_.spindleRect()));
    yUp.draw(foreground, KDTrimModel::backgroundPlan(pointSize(foreground), model_.trimRect()));
    drawWhole(yUp, model_.leftButton(), model_.leftButtonRect());
    drawWhole(yUp, model_.rightButton(), model_.rightButtonRect());
    drawWhole(yUp, model_.slider(), model_.sliderRect());
}

// The handles are placed from the view's size, so the model must learn each new one.
void KDTrimView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    model_.setViewSize(QSizeF(size()));
}

// In a view 40 high, a point 10 below the top becomes y 30.
QPointF KDTrimView::yUp(QPointF point) const
{
    return QPointF(point.x(), height() - point.y());
}

void KDTrimView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        model_.mouseDown(yUp(event->position()));
}

void KDTrimView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // A move event names no single button, so the set of held ones is tested.
    if (event->buttons() & Qt::LeftButton)
        model_.mouseDragged(yUp(event->position()));
}

void KDTrimView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        model_.mouseUp(yUp(event->position()));
}
