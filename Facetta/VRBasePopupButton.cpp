/*
 * Paints a skinned button with a line of text and passes an enabled press on to showMenuWindow, a
 * hook that does nothing here. The bPopuped_ flag, which subclasses set, picks the face. Each
 * press records its place both in the button and on the screen, from which menuStartPoint derives
 * the menu's origin.
 */
#include "VRBasePopupButton.h"

#include "NSImageDraw.h"
#include "ScreenSpace.h"
#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

VRBasePopupButton::VRBasePopupButton(QWidget* parent)
    : QWidget(parent)
{
}

void VRBasePopupButton::initItems(const QStringList& items, std::int64_t selectIndex)
{
    // The shown text stays as it was until one of the update methods is called.
    selectIndex_ = selectIndex;
    menuItems_ = items;
}

void VRBasePopupButton::updateItemStrValue(std::int64_t index)
{
    if (index >= 0 && index < menuItems_.size())
        updateItemWithStrValue(menuItems_[index]);
}

void VRBasePopupButton::updateItemWithStrValue(const QString& text)
{
    drawStr_ = text;
    update();
}

QRectF VRBasePopupButton::arrawRect() const
{
    const QSizeF arrow = normalImage_.isNull() ? QSizeF(8, 8) : pointSize(normalImage_);
    // Without an image, a button of 100 x 24 puts the arrow at x = 100 - 8 - 4 = 88 and y = 8 - 2
    // = 6.
    return QRectF(width() - arrow.width() - 4, (height() - arrow.height()) / 2 - 2, arrow.width(), arrow.height());
}

void VRBasePopupButton::drawCenterImage(YUpPainter& painter, const QImage& image) const
{
    if (image.isNull())
        return;
    const QSizeF size = pointSize(image);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    // The painter belongs to the caller, so the changed opacity must not outlast this drawing.
    painter.painter().save();
    painter.painter().setOpacity(bEnabled_ ? 1.0 : 0.3);
    painter.painter().drawImage(YUpPainter::flipped(target, painter.height()), image);
    painter.painter().restore();
}

void VRBasePopupButton::drawDefaultArrowAtFrame(YUpPainter& painter, const QRectF& frame)
{
    QPainterPath triangle;
    // In y-up coordinates the first two corners are the top edge, and the third is the tip at the
    // bottom.
    triangle.moveTo(frame.x(), frame.y() + frame.height());
    triangle.lineTo(frame.x() + frame.width(), frame.y() + frame.height());
    triangle.lineTo(frame.x() + frame.width() / 2, frame.y());
    triangle.closeSubpath();
    painter.fillPath(triangle, Qt::white);
}

void VRBasePopupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    const QRectF bounds(0, 0, width(), height());
    // There is no fallback between the two images: a missing one for the current state gives a red
    // fill. An open menu keeps the face opaque even while the button is disabled.
    const QImage& face = bPopuped_ ? pressImage_ : normalImage_;
    if (face.isNull())
        yUp.fillRect(bounds, Qt::red);
    else
        NSImageDraw::drawAtViewFrame(yUp, face, bounds, bPopuped_ || bEnabled_ ? 1.0 : 0.6);
    if (drawStr_.isEmpty())
        return;
    QFont font(QStringLiteral("Helvetica Neue"));
    // QFont needs a pixel size above zero, so fontSize_ must be at least 1.
    font.setPixelSize(static_cast<int>(fontSize_));
    const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, drawStr_);
    QColor color(189, 189, 189);
    color.setAlphaF(bEnabled_ ? 1.0f : 0.3f);
    yUp.drawText(QRectF(5, (height() - text.height()) / 2 + 2, text.width(), text.height()), drawStr_, font, color,
                 QColor(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
}

void VRBasePopupButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Both points must be stored before the menu opens, since menuStartPoint subtracts them. A
    // press at (20, 8) in the button and (500, 300) on the screen gives (480, 292).
    viewPt_ = QPointF(event->position().x(), height() - event->position().y());
    pressScreenPoint_ = ScreenSpace::fromGlobal(event->globalPosition());
    if (bEnabled_)
        showMenuWindow();
}
