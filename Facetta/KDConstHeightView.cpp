#include "KDConstHeightView.h"

#include "KDCustomView.h"

#include <QMouseEvent>
#include <QPainter>

KDConstHeightView::KDConstHeightView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void KDConstHeightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    KDCustomView::drawConstHeightImage(yUp, image_, QRectF(0, 0, width(), height()));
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
