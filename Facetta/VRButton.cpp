/*
 * Draws an image and a title for the current state and reports presses, releases and the space key
 * to a delegate. The static helpers choose the image, colour and title box from plain values, and
 * paintEvent combines them. A press sets bPressed_, and an enabled release clears it and then
 * reports either a click or a cancel.
 */
#include "VRButton.h"

#include "NSImageDraw.h"
#include "VRCommon.h"
#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

VRButton::VRButton(QWidget* parent)
    : QWidget(parent)
{
    textFont_.setPixelSize(11);
}

QRectF VRButton::titleRect(QSizeF textSize, QSizeF buttonSize, std::uint64_t alignment, double yOffSet)
{
    const double tw = textSize.width();
    const double th = textSize.height();
    // A title of 40 x 14 in a button of 100 x 30 has y = 8: left gives (5, 8), right (55, 8),
    // centred (30, 10).
    const double y = yOffSet + (buttonSize.height() - th) / 2;
    if (alignment == kAlignLeft)
        return QRectF(5, y, tw, th);
    if (alignment == kAlignRight)
        return QRectF(buttonSize.width() - 5 - tw, y, tw, th);
    return QRectF((buttonSize.width() - tw) / 2, y + 2, tw, th);
}

const QImage& VRButton::imageFor(
    bool enabled, bool pressed, const QImage& normal, const QImage& press, const QImage& disable)
{
    // A null press image is returned as it is, without falling back to the normal one. The result
    // refers to one of the arguments and must not outlive it.
    if (enabled)
        return pressed ? press : normal;
    return disable.isNull() ? normal : disable;
}

QColor VRButton::CGColor(const QColor& color, bool enable)
{
    QColor result = color;
    // The alpha is replaced, not multiplied, so a translucent colour turns opaque while enabled.
    result.setAlphaF(enable ? 1.0f : static_cast<float>(kDisabledOpacity));
    return result;
}

void VRButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    const QRectF bounds(0, 0, width(), height());

    painter.setOpacity(bEnabled_ ? 1.0 : kDisabledOpacity);
    NSImageDraw::drawCenterAtFrame(
        yUp, imageFor(bEnabled_, bPressed_, normalImage_, pressImage_, disableImage_), bounds);
    // The title carries its own alpha. Left at 0.3, the painter would fade a disabled title twice,
    // to 0.09.
    painter.setOpacity(1.0);

    if (textTitle_.isEmpty())
        return;
    QColor color = bPressed_ ? textPressColor_ : textNormalColor_;
    if (!bEnabled_)
        color = textDisableColor_.isValid() ? textDisableColor_ : textNormalColor_;
    color = CGColor(color, bEnabled_);
    // Stays invalid, meaning no shadow, when shadows are off or the button is disabled.
    QColor shadow;
    if (bShadowText_ && bEnabled_)
        shadow = textShadowColor_.isValid() ? textShadowColor_ : QColor(Qt::black);
    const QFontMetricsF metrics(textFont_);
    const QSizeF textSize(metrics.horizontalAdvance(textTitle_), metrics.height());
    yUp.drawText(titleRect(textSize, bounds.size(), textAlignment_, yOffSet_), textTitle_, textFont_, color, shadow,
        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
}

void VRButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Runs before the enabled check, so a press on a disabled button makes this call too.
    VRCommon::popupDownMenu();
    clickMousePoint_ = QPointF(event->position().x(), height() - event->position().y());
    if (!bEnabled_)
        return;
    bPressed_ = true;
    update();
    if (delegate_)
        delegate_->buttonDown(this);
}

void VRButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!bEnabled_)
        return;
    if (rect().contains(event->position().toPoint())) {
        // Both flags are settled before the delegate runs, so it reads a released, uncancelled
        // button.
        canceled_ = false;
        bPressed_ = false;
        update();
        // A delegate may close the window the button lives in.
        const QPointer<VRButton> alive(this);
        if (delegate_)
            delegate_->buttonUpWithEvent(this, event);
        // alive must be tested first, because delegate_ is a member of a button that may be gone.
        // Reading delegate_ again also respects a delegate changed by the first call.
        if (alive && delegate_)
            delegate_->buttonUp(this);
    } else {
        canceled_ = true;
        bPressed_ = false;
        if (delegate_)
            delegate_->pressCanceled(this);
        update();
    }
}

void VRButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void VRButton::keyPressEvent(QKeyEvent* event)
{
    // Space is reported even while the button is disabled, and the event still goes on to QWidget.
    if (event->text().startsWith(QLatin1Char(' ')) || event->key() == Qt::Key_Space) {
        if (delegate_)
            delegate_->spaceKeyDown(this);
    }
    QWidget::keyPressEvent(event);
}
