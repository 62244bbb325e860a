/*
 * Draws a small bubble with a line of time text and places an arrow button at each side. The
 * setters only store values, which the next paint reads. The background image also decides where
 * the buttons go, so it has to be set before addStepper, which places them once.
 */
#include "QMAdjustView.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace {

// A white arrow, standing in for a missing arrow image.
QImage arrowImage(bool pointsLeft)
{
    QImage image(QMAdjustView::kButtonWidth, QMAdjustView::kButtonHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the arrow is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    const double w = image.width();
    const double h = image.height();
    if (pointsLeft) {
        // The tip sits at half height with a 1 pixel margin: (1, 5.5) in the 8 x 11 image.
        arrow.moveTo(w - 1, 1);
        arrow.lineTo(1, h / 2);
        arrow.lineTo(w - 1, h - 1);
    } else {
        arrow.moveTo(1, 1);
        arrow.lineTo(w - 1, h / 2);
        arrow.lineTo(1, h - 1);
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::white);
    return image;
}

} // namespace

QMAdjustView::QMAdjustView(QWidget* parent)
    : QWidget(parent)
{
}

QPushButton* QMAdjustView::makeButton(const QImage& image, bool pointsLeft)
{
    // The view is the parent and deletes the button with itself.
    auto* button = new QPushButton(this);
    button->setFlat(true);
    // A click on an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    const QImage shown =
        image.isNull() ? arrowImage(pointsLeft) : image.scaled(kButtonWidth, kButtonHeight, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(shown), QIcon::Normal);
    // The same picture for the active mode keeps the icon unchanged under the pointer.
    icon.addPixmap(QPixmap::fromImage(shown), QIcon::Active);
    button->setIcon(icon);
    button->setIconSize(QSize(kButtonWidth, kButtonHeight));
    button->setShortcut(QKeySequence(pointsLeft ? Qt::Key_Left : Qt::Key_Right));
    // Without a background the layout assumes 94 x 30.
    const double width = background_.isNull() ? 94 : background_.width();
    const double height = background_.isNull() ? 30 : background_.height();
    // y-up: (height - 11) / 2 + 5 from the bottom.
    const double y = (height - kButtonHeight) / 2 + 5;
    const double x = pointsLeft ? 3 : width - 10;
    // Qt counts y from the top, so the value is flipped. At height 30, y is 14.5 and the top edge
    // 4.5, cut to 4.
    button->setGeometry(static_cast<int>(x), static_cast<int>(height - y - kButtonHeight), kButtonWidth,
                        kButtonHeight);
    return button;
}

void QMAdjustView::addStepper(const QImage& leftImage, const QImage& rightImage)
{
    // Each button is made once; on a later call the images are ignored for those that exist.
    if (!leftButton_)
        leftButton_ = makeButton(leftImage, true);
    if (!rightButton_)
        rightButton_ = makeButton(rightImage, false);
}

void QMAdjustView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the exposed area is filled, and the default transparent colour leaves what is below
    // visible.
    painter.fillRect(event->rect(), backgroundColor_);
    if (!background_.isNull())
        painter.drawImage(QRectF(rect()), background_);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(font);
    const double textHeight = metrics.height();
    // y-up: (height - text height) / 2 + 5 from the bottom.
    const double y = (height() - textHeight) / 2 + 5;
    // The 14 points at each side keep the text off the arrows, the left one ending at 11. The
    // width is held at 0 in a view narrower than 28. At height 30 and a text height of 12 the box
    // starts at 4.
    const QRectF box(14, height() - y - textHeight, std::max(0, width() - 28), textHeight);
    painter.setClipRect(rect());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, timeString_);
}
