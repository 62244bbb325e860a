/*
 * Measures, optionally shortens, places and draws one line of text over the base view's
 * background. paintEvent recomputes all of this each time from the stored fields, so a setter
 * needs no work beyond storing its value. The two static helpers hold the arithmetic and use
 * nothing but their arguments.
 */
#include "VRLabel.h"

#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

VRLabel::VRLabel(QWidget* parent)
    : VRView(parent)
    , textColor_(QColor::fromRgbF(156 / 255.0f, 156 / 255.0f, 156 / 255.0f, 1.0f))
{
    textFont_.setPixelSize(13);
    setBEnabled(true);
}

void VRLabel::setTextTitle(const QString& title)
{
    textTitle_ = title;
    update();
}

QString VRLabel::shortenedTitle(const QString& title, double textWidth, double labelWidth)
{
    // The first test also guards the division below. Text 100 wide stays whole in a label of 114
    // but is shortened at 113, as the comparison is strict.
    if (textWidth <= 0 || std::round(textWidth) + 13 < labelWidth)
        return title;
    // Twenty characters measuring 200 in a label of 100 give 20 × 100 / 200 − 6 = 4 kept
    // characters. The upper cap matters for narrow text: 10 characters measuring 20 in a label of
    // 33 would ask for 10.5.
    const double wanted = static_cast<double>(title.size()) * labelWidth / textWidth - 6.0;
    qsizetype count = wanted >= 1.0 ? static_cast<qsizetype>(std::min(wanted, static_cast<double>(title.size()))) : 0;
    // Never keep half of a character made of two code units.
    if (count > 0 && title.at(count - 1).isHighSurrogate())
        --count;
    return title.left(count) + QStringLiteral("...");
}

QRectF VRLabel::textBox(QSizeF textSize, QSizeF labelSize, std::uint64_t alignment)
{
    // A text of 40.6 × 15.2 gets a 42 × 21 box; in a 100 × 25 label that gives y = 2 and x = 5, 29
    // or 58 for left, centre and right. Centred text wider than the label gets a negative x.
    const double rw = std::trunc(textSize.width() + 2);
    const double rh = std::trunc(textSize.height() + 6);
    const double y = (labelSize.height() - rh) / 2;
    double x = 5;
    if (alignment == kAlignCenter)
        x = (labelSize.width() - rw) / 2;
    else if (alignment == kAlignRight)
        x = labelSize.width() - rw;
    return QRectF(x, y, rw, rh);
}

void VRLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, event->rect());
    if (textTitle_.isEmpty())
        return;
    const QFontMetricsF metrics(textFont_);
    QString text = textTitle_;
    QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    if (bUseDot_) {
        // The shortened text is measured again, since centring and right alignment depend on the
        // width actually drawn.
        text = shortenedTitle(text, size.width(), width());
        size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    }
    const QColor shadow = bDrawShadow_ ? QColor::fromRgbF(0, 0, 0, 0.75f) : QColor();
    YUpPainter yUp(painter, height());
    // textBox has already applied the label's alignment, so the text is simply drawn from the
    // box's top left corner.
    yUp.drawText(textBox(size, QSizeF(width(), height()), textAlignment_), text, textFont_, textColor_, shadow,
                 Qt::AlignLeft | Qt::AlignTop);
}
