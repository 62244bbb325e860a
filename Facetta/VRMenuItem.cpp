/*
 * Paints a menu line and hands its clicks to the delegate. Text and arrow are laid out in y-up
 * coordinates and turned over for Qt through YUpPainter. Mouse events are accepted here so that
 * they do not travel on to the parent widget; a press and a release each become one delegate call,
 * and are dropped when no delegate is set.
 */
#include "VRMenuItem.h"

#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

VRMenuItem::VRMenuItem(QWidget* parent, const QVariantMap& subDict)
    : QWidget(parent)
    , subDict_(subDict)
{
    // Without tracking, Qt delivers moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

QRectF VRMenuItem::arrawRect(QSizeF size, const QImage& arrowImage)
{
    const QSizeF arrow = arrowImage.isNull() ? QSizeF(8, 8) : pointSize(arrowImage);
    // An item of 100 x 22 without an image gets its arrow at x 88, y 5.
    return QRectF(size.width() - arrow.width() - 4, (size.height() - arrow.height()) / 2 - 2, arrow.width(),
                  arrow.height());
}

QColor VRMenuItem::textColor(bool highlighted)
{
    return highlighted ? QColor(56, 192, 244) : QColor(189, 189, 189);
}

void VRMenuItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    if (!itemStringValue_.isEmpty()) {
        QFont font(QStringLiteral("Helvetica Neue"));
        font.setPixelSize(13);
        // Measured in the font it is drawn with, so the rectangle fits the line and can be centred
        // by its height.
        const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, itemStringValue_);
        yUp.drawText(QRectF(10, (height() - text.height()) / 2, text.width(), text.height()), itemStringValue_, font,
                     textColor(bIsSelect_), QColor(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
    }
    if (subDict_.isEmpty())
        return;
    const QRectF arrow = arrawRect(size(), arrowImage_);
    if (!arrowImage_.isNull()) {
        // This call goes to the plain y-down painter, so the y-up rectangle is flipped first.
        painter.drawImage(YUpPainter::flipped(arrow, height()), arrowImage_);
    } else if (bDrawDefaultArrow_) {
        QPainterPath triangle;
        // The triangle points right: in a 100 x 22 item its corners are (88, 13), (88, 5) and (96,
        // 9).
        triangle.moveTo(arrow.x(), arrow.y() + arrow.height());
        triangle.lineTo(arrow.x(), arrow.y());
        triangle.lineTo(arrow.x() + arrow.width(), arrow.y() + arrow.height() / 2);
        triangle.closeSubpath();
        yUp.fillPath(triangle, Qt::white);
    }
}

void VRMenuItem::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (delegate_)
        delegate_->menuItemWillClick(this);
}

void VRMenuItem::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void VRMenuItem::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (delegate_)
        delegate_->menuItemClicked(this);
}
