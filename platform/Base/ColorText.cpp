/*
 * Converts colours to and from texts of four parts joined by colons, in a unit and a byte scale.
 * Both parsers rest on fourNumbers and do not check ranges, so a part outside 0..1 passes through.
 * The overloads with a fallback wrap those that return an optional.
 */
#include "ColorText.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace mv {
namespace {

// Exactly four parts, each a finite number; QString::toDouble always reads the C locale.
std::optional<std::array<double, 4>> fourNumbers(const QString& text)
{
    // Empty parts are kept, so "1:0:0:" has four parts and then fails on the empty last one.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<double, 4> numbers {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(numbers[i]))
            return std::nullopt;
    }
    return numbers;
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

QString unitColorText(const Rgba& color)
{
    return number(color.red, 6) + QLatin1Char(':') + number(color.green, 6) + QLatin1Char(':')
        + number(color.blue, 6) + QLatin1Char(':') + number(color.alpha, 6);
}

std::optional<Rgba> parseUnitColorText(const QString& text)
{
    const auto n = fourNumbers(text);
    if (!n)
        return std::nullopt;
    return Rgba {(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

Rgba parseUnitColorText(const QString& text, const Rgba& fallback)
{
    return parseUnitColorText(text).value_or(fallback);
}

QString byteColorText(const Rgba& color)
{
    // The clamp keeps the result within 0 to 255. A part of 0.5 gives 127.5, written as 128 and
    // read back as about 0.502.
    const auto byte = [](double unit) { return QString::number(static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0))); };
    return byte(color.red) + QLatin1Char(':') + byte(color.green) + QLatin1Char(':') + byte(color.blue)
        + QLatin1Char(':') + QString::number(color.alpha, 'g', 6);
}

std::optional<Rgba> parseByteColorText(const QString& text)
{
    const auto n = fourNumbers(text);
    if (!n)
        return std::nullopt;
    // Alpha is already a fraction in this form and is not divided.
    return Rgba {(*n)[0] / 255.0, (*n)[1] / 255.0, (*n)[2] / 255.0, (*n)[3]};
}

Rgba parseByteColorText(const QString& text, const Rgba& fallback)
{
    return parseByteColorText(text).value_or(fallback);
}

} // namespace mv
