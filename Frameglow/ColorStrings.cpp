/*
 * Converts between QColor and four-part texts. Both readers go through colorFromParts and differ
 * only in the scale the first three parts are divided by; both writers go through joined with six
 * decimals. Reading clamps each component, so a text outside the range does not come back
 * unchanged when written again.
 */
#include "ColorStrings.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// QString::toDouble reads the C locale whatever the user's; a part that is not a finite number
// reads 0.
std::optional<std::array<double, 4>> fourParts(const QString& text)
{
    // Empty parts are kept by split, so "1::0:1" still has four parts and its green reads 0.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<double, 4> numbers {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double number = parts[i].trimmed().toDouble(&ok);
        numbers[i] = ok && std::isfinite(number) ? number : 0.0;
    }
    return numbers;
}

float unit(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

QColor colorFromParts(const QString& text, double rgbScale)
{
    const auto parts = fourParts(text);
    if (!parts)
        return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    const auto& p = *parts;
    // Only red, green and blue are scaled: with 255, "300:127.5:0:0.5" gives 1.0, 0.5, 0.0 and
    // alpha 0.5.
    return QColor::fromRgbF(unit(p[0] / rgbScale), unit(p[1] / rgbScale), unit(p[2] / rgbScale), unit(p[3]));
}

QString joined(double red, double green, double blue, double alpha)
{
    const auto f = [](double v) { return QString::number(v, 'f', 6); };
    return f(red) + QLatin1Char(':') + f(green) + QLatin1Char(':') + f(blue) + QLatin1Char(':') + f(alpha);
}

} // namespace

QColor colorFromRGBAIntegerString(const QString& text)
{
    return colorFromParts(text, 255.0);
}

QColor colorFromRGBAFloatString(const QString& text)
{
    return colorFromParts(text, 1.0);
}

QString rgbaIntergerStringFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return joined(rgb.redF() * 255.0, rgb.greenF() * 255.0, rgb.blueF() * 255.0, rgb.alphaF());
}

QString rgbaFloatStringFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return joined(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}
