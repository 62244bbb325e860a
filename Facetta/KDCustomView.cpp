/*
 * Builds a ViewPlans plan from the image's point size and hands it to the painter, and formats
 * titles and times. The functions hold no state, so they can be called in any order.
 */
#include "KDCustomView.h"

namespace KDCustomView {

void drawImageAtViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ViewPlans::ninePart(pointSize(image), frame));
}

void drawImageAtPlayerViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ViewPlans::playerView(pointSize(image), frame));
}

void drawConstHeightImage(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ViewPlans::constHeight(pointSize(image), frame));
}

void drawConstWidthImage(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ViewPlans::constWidth(pointSize(image), frame));
}

void drawTitle(YUpPainter& painter, const QString& title, const QRectF& rect, const QColor& textColor,
               const QColor& shadowColor, const QFont& font)
{
    painter.drawText(rect, title, font, textColor, shadowColor, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

namespace {

// Pads but does not cut; the callers pass values below 100.
QString twoDigits(std::uint32_t value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

} // namespace

QString stringFromTimeValue(std::uint64_t hundredths)
{
    // The whole seconds are worked out in 32 bits, as the time texts always were.
    const std::uint32_t whole = static_cast<std::uint32_t>(hundredths / 100) * 100u;
    // For 366123 hundredths, whole is 366100, giving 1 hour, 61 % 60 = 1 minute, 3661 % 60 = 1
    // second and a rest of 23: "1:01:01.23". The hours start over once whole passes 32 bits, while
    // the rest comes from the full value.
    const std::uint32_t hours = whole / 360000u;
    const std::uint32_t minutes = (whole / 6000u) % 60u;
    const std::uint32_t seconds = (whole / 100u) % 60u;
    const auto rest = static_cast<std::uint32_t>(hundredths % 100);
    return QStringLiteral("%1:%2:%3.%4").arg(hours).arg(twoDigits(minutes), twoDigits(seconds), twoDigits(rest));
}

} // namespace KDCustomView
