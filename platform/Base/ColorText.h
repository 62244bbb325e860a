#pragma once
// Colour texts of the settings stores and property lists, written and read in the C locale
// whatever the user's locale:
//  - unit form "%f:%f:%f:%f": red, green, blue, alpha, each 0..1 ("1.000000:0.500000:...");
//  - byte form "R:G:B:A": red, green, blue as integers 0-255 and alpha 0..1.
// A text that does not have exactly four numeric parts reads as nothing; the caller picks its
// fallback (white in most stores, no colour in the timeline's).

#include <QString>

#include <optional>

namespace mv {

struct Rgba {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    static constexpr Rgba white() { return {1.0, 1.0, 1.0, 1.0}; }
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

QString unitColorText(const Rgba& color);
std::optional<Rgba> parseUnitColorText(const QString& text);
Rgba parseUnitColorText(const QString& text, const Rgba& fallback);

QString byteColorText(const Rgba& color);
std::optional<Rgba> parseByteColorText(const QString& text);
Rgba parseByteColorText(const QString& text, const Rgba& fallback);

} // namespace mv
