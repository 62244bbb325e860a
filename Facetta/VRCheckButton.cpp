/*
 * Paints a two-state check control and turns mouse clicks into state changes. For painting, the
 * current state picks an image, boxRect places it, and titleRect places the title from the
 * resulting box. Rectangles are worked out y-up and converted when drawn. A press tells the
 * delegate that a click is coming; the release flips the state, reports it and asks for a repaint.
 * The setters store without repainting, so a change made from code shows at the next paint.
 */
#include "VRCheckButton.h"

#include "VRButton.h"
#include "VRCommon.h"
#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

VRCheckButton::VRCheckButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

QRectF VRCheckButton::boxRect(QSizeF imageSize, QSizeF buttonSize, std::int64_t textTitleType)
{
    const double w = buttonSize.width();
    const double h = buttonSize.height();
    if (!imageSize.isEmpty()) {
        // A 16 by 16 image in a 100 by 20 button gets y = 2, and x = 2 at the left or 82 at the
        // right.
        const double y = (h - imageSize.height()) / 2;
        const double x = textTitleType == kBoxLeft ? 2 : w - imageSize.width() - 2;
        return QRectF(QPointF(x, y), imageSize);
    }
    // In a 100 by 20 button the square is 20 wide, at x = 0 on the left or x = 78 on the right.
    return QRectF(textTitleType == kBoxLeft ? 0 : w - h - 2, 0, h, h);
}

QRectF VRCheckButton::titleRect(const QRectF& box, double textHeight, QSizeF buttonSize, std::int64_t textTitleType)
{
    if (textTitleType == kBoxLeft)
        return QRectF(
            box.right() + 5, (buttonSize.height() - textHeight) / 2 + 2, buttonSize.width() - box.right(), textHeight);
    return QRectF(2, box.y(), buttonSize.width() - box.width() - 2, box.height() + 3);
}

void VRCheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUp(painter, height());
    const QSizeF size(width(), height());

    // The fallback is decided per state: if just one of the two images is set, the other state
    // shows the drawn square.
    const QImage& image = bChecked_ ? checkedImage_ : normalImage_;
    const QRectF box = boxRect(image.isNull() ? QSizeF() : pointSize(image), size, textTitleType_);
    if (!image.isNull()) {
        painter.setOpacity(bEnabled_ ? 1.0 : VRButton::kDisabledOpacity);
        painter.drawImage(YUpPainter::flipped(box, height()), image);
        // Back to full opacity, because the default title colour carries its own disabled alpha
        // and would otherwise fade twice.
        painter.setOpacity(1.0);
    } else {
        yUp.fillRect(box, Qt::red);
        if (bChecked_) {
            // The tick, y-up: down to the lower middle, then up to the right.
            QPainterPath tick;
            tick.moveTo(box.x() + box.width() / 4, box.y() + box.height() / 2);
            tick.lineTo(box.x() + box.width() / 2, box.y() + box.height() / 4);
            tick.lineTo(box.x() + 3 * box.width() / 4, box.y() + 3 * box.height() / 4);
            painter.save();
            // Maps y to height - y on top of the current transform, so the tick can use the box's
            // y-up coordinates. The save and restore around it keep the flip away from the title.
            painter.setTransform(QTransform(1, 0, 0, -1, 0, height()), true);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
            painter.restore();
        }
    }

    if (textTitle_.isEmpty())
        return;
    QFont font;
    font.setFamily(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(13);
    font = textFont_.value_or(font);
    // A colour set by the caller is used unchanged when disabled; the default grey drops to 0.3
    // alpha.
    const QColor color = textColor_.isValid()
        ? textColor_
        : QColor::fromRgbF(189 / 255.0f, 189 / 255.0f, 189 / 255.0f, bEnabled_ ? 1.0f : 0.3f);
    const QColor shadow = textShadowColor_.isValid() ? textShadowColor_ : QColor::fromRgbF(0, 0, 0, 0.75f);
    const QFontMetricsF metrics(font);
    yUp.drawText(titleRect(box, metrics.height(), size, textTitleType_), textTitle_, font, color, shadow,
        Qt::AlignLeft | Qt::AlignTop);
}

void VRCheckButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    VRCommon::popupDownMenu();
    if (bEnabled_ && delegate_)
        delegate_->willClickButton(this);
}

void VRCheckButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!bEnabled_)
        return;
    // Flipped before the delegate is called, so bChecked() agrees with the argument it receives.
    bChecked_ = !bChecked_;
    if (delegate_)
        delegate_->clicked(this, bChecked_);
    // Comes after the delegate so that a state it sets during the call is painted too. The button
    // must still exist when the delegate returns.
    update();
}
