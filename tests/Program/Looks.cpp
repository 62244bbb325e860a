/*
 * Judges screen and movie pictures by counting pixels. Each picture is brought to 32-bit RGB, so
 * that its lines can be read as QRgb values, and the counts become a hue, a share of the pixels or
 * a mean level. A hue found by dominantHue can go to nearestHue, which allows the same distance
 * around the circle of hues. The two change measures share one test per pixel, but treat empty
 * input differently. Nothing is kept between calls.
 */
#include "Looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace hands {

namespace {

constexpr int kHueTolerance = 12;

int hueDistance(int a, int b)
{
    // Hues lie on a circle: 355 and 5 differ by 350 as numbers, but min(350, 10) gives 10.
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

bool differs(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance
           || std::abs(qBlue(a) - qBlue(b)) > tolerance;
}

} // namespace

std::optional<int> dominantHue(const QImage& picture, double share)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const qint64 all = qint64(rgb.width()) * rgb.height();
    if (all == 0)
        return std::nullopt;
    std::array<qint64, 360> counts {};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor colour(line[x]);
            // Pale and dark pixels have no dependable hue. They get no vote, yet stay in `all`, so
            // a mostly grey picture fails the share.
            if (colour.hsvSaturation() < 110 || colour.value() < 70)
                continue;
            // hsvHue is -1 for a colour without hue; the clamp keeps the index inside the array.
            ++counts[std::size_t(std::max(0, colour.hsvHue()))];
        }
    }
    int best = -1;
    qint64 bestCount = 0;
    for (int hue = 0; hue < 360; ++hue) {
        qint64 around = 0;
        // The window is 25 hues wide and wraps: around hue 0 it starts at 348.
        for (int d = -kHueTolerance; d <= kHueTolerance; ++d)
            around += counts[std::size_t((hue + d + 360) % 360)];
        if (around > bestCount) {
            bestCount = around;
            best = hue;
        }
    }
    if (best < 0 || double(bestCount) < share * double(all))
        return std::nullopt;
    // The mean of the hues in the best window: all windows holding the same pixels count alike.
    double offsets = 0;
    // With every counted pixel at hue 100, the windows around 88 to 112 tie and the first, 88,
    // wins; the mean offset of 12 brings the answer back to 100.
    for (int d = -kHueTolerance; d <= kHueTolerance; ++d)
        offsets += double(d) * double(counts[std::size_t((best + d + 360) % 360)]);
    return (best + int(std::lround(offsets / double(bestCount))) + 360) % 360;
}

int nearestHue(int hue, const QList<int>& hues)
{
    int nearest = -1;
    for (int candidate : hues)
        if (hueDistance(hue, candidate) <= kHueTolerance && (nearest < 0 || hueDistance(hue, candidate) < hueDistance(hue, nearest)))
            nearest = candidate;
    return nearest;
}

double changedShare(const QImage& before, const QImage& after, int tolerance)
{
    // Pictures that cannot be compared count as wholly changed; this also keeps the division below
    // from a zero area.
    if (before.size() != after.size() || before.isNull())
        return 1.0;
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            changed += differs(lineA[x], lineB[x], tolerance) ? 1 : 0;
    }
    return double(changed) / double(qint64(a.width()) * a.height());
}

double clipChangedShare(const QImage& before, const QImage& after, const QRect& rect)
{
    if (before.size() != after.size())
        return 1.0;
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    // A pixel this red in either picture leaves both counts, so a line that moved away counts no
    // more than one that arrived.
    const auto playHead = [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100; };
    // Cut to the picture, since the loops read raw lines without a bounds check.
    const QRect area = rect & a.rect();
    qint64 all = 0, changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (playHead(lineA[x]) || playHead(lineB[x]))
                continue;
            ++all;
            changed += differs(lineA[x], lineB[x], 30) ? 1 : 0;
        }
    }
    // With no pixel left to compare, the clip counts as unchanged, unlike pictures of different
    // sizes.
    return all == 0 ? 0.0 : double(changed) / double(all);
}

std::optional<double> greyLevel(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRect middle(rgb.width() / 4, rgb.height() / 4, rgb.width() / 2, rgb.height() / 2);
    if (middle.isEmpty())
        return std::nullopt;
    double sum = 0;
    // More than one coloured pixel in twenty gives no level: a 160x90 frame has 3600 pixels in its
    // middle, so 180 coloured ones pass and 181 do not.
    qint64 count = 0, coloured = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QRgb pixel = line[x];
            const int spread = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            coloured += spread > 24 ? 1 : 0;
            sum += (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0;
            ++count;
        }
    }
    // A watermark or a title may cross the middle; a blend with a photo colours all of it.
    if (coloured * 20 > count)
        return std::nullopt;
    return sum / double(count);
}

} // namespace hands
