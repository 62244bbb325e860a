/*
 * Works out how an image is stretched over a frame as lists of copy operations, without touching a
 * painter. divide splits an axis into a cap, middle tiles and a last part; tileOffsets and bands
 * turn that into positions, and the plan builders emit operations from them. The order of the
 * operations matters where pieces overlap, since later ones cover earlier ones. Where an axis has
 * to be divided but is too short for it, the plan comes back without operations.
 */
#include "DrawPlan.h"

#include <algorithm>
#include <cmath>

namespace {

// The division of one axis of the frame: a first cap, `tiles` middle tiles of the cap's length
// from the cap's end, and a last part of `last` from the image's end at `lastAt`.
struct Axis {
    double cap = 0;
    long tiles = 0;
    double lastAt = 0; // offset of the last part from the frame's origin
    double last = 0;
};

// Caps are the floor of a third of `capBase`; a cap under one point divides nothing.
bool divide(double capBase, double frameLength, Axis& axis)
{
    axis.cap = std::floor(capBase / 3.0);
    if (axis.cap < 1.0)
        return false;
    // Taking one off leaves the remainder to the last part, which measures from one cap to just
    // under two. With capBase 100 and frameLength 250, cap is 33, tiles is trunc(5.58) = 5, lastAt
    // is 6 * 33 = 198 and last is 52. Callers pass a capBase no longer than the frame, so there is
    // at least one tile.
    axis.tiles = static_cast<long>(std::trunc((frameLength - axis.cap) / axis.cap - 1.0));
    axis.lastAt = static_cast<double>(axis.tiles + 1) * axis.cap;
    axis.last = frameLength - axis.lastAt;
    return true;
}

// Offsets of the middle tiles along an axis, by repeated addition while below the last part.
std::vector<double> tileOffsets(const Axis& axis)
{
    std::vector<double> offsets;
    if (axis.tiles <= 0)
        return offsets;
    // For cap 33 and lastAt 198 this yields 33, 66, 99, 132 and 165. Caps are whole numbers, so
    // the sums stay exact and no extra tile slips in before the last part.
    for (double at = axis.cap; at < axis.lastAt; at += axis.cap)
        offsets.push_back(at);
    return offsets;
}

// A column or row of the nine-part grid: where it lies in the frame and where it comes from.
struct Band {
    double at;
    double length;
    double sourceAt;
};

// Pairs each place along the axis with its source: the first cap copies the image's start, the
// tiles repeat the second cap length, and the last part copies the image's end. No band is scaled,
// as source and destination share one length.
std::vector<Band> bands(const Axis& axis, double imageLength, bool keepLast)
{
    std::vector<Band> result {{0, axis.cap, 0}};
    for (double at : tileOffsets(axis))
        result.push_back({at, axis.cap, axis.cap});
    if (keepLast)
        result.push_back({axis.lastAt, axis.last, imageLength - axis.last});
    return result;
}

DrawPlan ninePartGrid(QSizeF image, QRectF frame, double alpha, bool viewFamily)
{
    DrawPlan plan;
    Axis columns;
    Axis rows;
    if (!divide(std::min(image.width(), frame.width()), frame.width(), columns)
        || !divide(std::min(image.height(), frame.height()), frame.height(), rows))
        return plan;
    const bool lastColumn = !viewFamily || columns.last > 0;
    const bool lastCorner = lastColumn && (!viewFamily || rows.last > 0);
    const std::vector<Band> cols = bands(columns, image.width(), lastColumn);
    // Emits one row of the grid. withLast false drops only this row's corner; when lastColumn is
    // false, cols already lacks that band and nothing more may be cut.
    const auto row = [&](double y, double height, double sourceY, bool withLast) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (i + 1 == cols.size() && lastColumn && !withLast)
                break;
            const Band& c = cols[i];
            plan.ops.push_back({DrawSource::Image, QRectF(c.sourceAt, sourceY, c.length, height),
                                QRectF(frame.x() + c.at, y, c.length, height), alpha});
        }
    };
    row(frame.y(), rows.cap, 0, true);
    const std::vector<double> middles = tileOffsets(rows);
    if (!middles.empty()) {
        // The scratch row is composed at opacity 1 and alpha is applied when it is stamped, so the
        // opacity takes effect once.
        plan.scratchSize = QSizeF(frame.width(), rows.cap);
        for (const Band& c : cols)
            plan.scratch.push_back({DrawSource::Image, QRectF(c.sourceAt, rows.cap, c.length, rows.cap),
                                    QRectF(c.at, 0, c.length, rows.cap), 1.0});
        for (double at : middles)
            plan.ops.push_back({DrawSource::Scratch, QRectF(QPointF(0, 0), plan.scratchSize),
                                QRectF(frame.x(), frame.y() + at, frame.width(), rows.cap), alpha});
    }
    row(frame.y() + rows.lastAt, rows.last, image.height() - rows.last, lastCorner);
    return plan;
}

// The view family's overlapping tiles advance by the cap less one pixel; a one-pixel cap would
// not advance at all, so its tiles lie side by side instead.
double overlapStep(double cap)
{
    return std::max(cap - 1.0, 1.0);
}

bool validImage(QSizeF image)
{
    return image.width() > 0 && image.height() > 0;
}

// Picks one of three layouts by width: tiled when the frame is wider than the image, a plain copy
// when equal, two halves when narrower. The frame's height is not consulted. `from` names the
// image the source rectangles refer to, so playerView can run the same rule on its scratch image.
DrawPlan viewConstHeight(QSizeF image, QRectF frame, DrawSource from)
{
    DrawPlan plan;
    const double iw = image.width();
    const double ih = image.height();
    const double x = frame.x();
    const double y = frame.y();
    const double W = frame.width();
    if (!validImage(image) || W <= 0)
        return plan;
    if (W > iw) {
        Axis axis;
        if (!divide(iw, W, axis))
            return plan;
        const double c = axis.cap;
        plan.ops.push_back({from, QRectF(0, 0, c, ih), QRectF(x, y, c, ih), 1.0});
        if (axis.tiles > 0) {
            // The tile is drawn before the test, so the run ends with the first one that reaches
            // the last part. For an image 30 wide in a frame of 100, cap is 10 and lastAt 90:
            // tiles go at 9, 18 and so on to 81, which ends at 91.
            for (double at = x + c - 1;; at += overlapStep(c)) {
                plan.ops.push_back({from, QRectF(c, 0, c, ih), QRectF(at, y, c, ih), 1.0});
                if (!(at + c < x + axis.lastAt))
                    break;
            }
        }
        const double r = axis.last;
        // Moved one pixel left to overlap the tiles, so in the example it covers 89 to 99.
        plan.ops.push_back({from, QRectF(iw - r, 0, r, ih), QRectF(x + axis.lastAt - 1, y, r, ih), 1.0});
    } else if (W == iw) {
        plan.ops.push_back({from, QRectF(0, 0, iw, ih), QRectF(x, y, W, ih), 1.0});
    } else {
        // The image's middle is left out: for 30 into 20, columns 0 to 10 go to 0 and columns 20
        // to 30 go to 9, ending at 19.
        const double half = W / 2.0;
        plan.ops.push_back({from, QRectF(0, 0, half, ih), QRectF(x, y, half, ih), 1.0});
        plan.ops.push_back({from, QRectF(iw - W + half, 0, W - half, ih), QRectF(x + half - 1, y, W - half, ih), 1.0});
    }
    return plan;
}

} // namespace

namespace ImagePlans {

DrawPlan constHeight(QSizeF image, QRectF frame)
{
    DrawPlan plan;
    Axis axis;
    if (!validImage(image) || !divide(std::min(image.width(), frame.width()), frame.width(), axis))
        return plan;
    // A lower frame cuts the pieces to the rows from y 0 up; a higher one stays uncovered above
    // the image's height.
    const double h = std::min(image.height(), frame.height());
    const double x = frame.x();
    const double y = frame.y();
    plan.ops.push_back({DrawSource::Image, QRectF(0, 0, axis.cap, h), QRectF(x, y, axis.cap, h), 1.0});
    for (double at : tileOffsets(axis))
        plan.ops.push_back({DrawSource::Image, QRectF(axis.cap, 0, axis.cap, h), QRectF(x + at, y, axis.cap, h), 1.0});
    plan.ops.push_back({DrawSource::Image, QRectF(image.width() - axis.last, 0, axis.last, h),
                        QRectF(x + axis.lastAt, y, axis.last, h), 1.0});
    return plan;
}

DrawPlan constWidth(QSizeF image, QRectF frame)
{
    DrawPlan plan;
    Axis axis;
    if (!validImage(image) || !divide(std::min(image.height(), frame.height()), frame.height(), axis))
        return plan;
    // A narrower frame keeps the image's left columns; a wider one stays uncovered to the right.
    const double w = std::min(image.width(), frame.width());
    const double x = frame.x();
    const double y = frame.y();
    plan.ops.push_back({DrawSource::Image, QRectF(0, 0, w, axis.cap), QRectF(x, y, w, axis.cap), 1.0});
    for (double at : tileOffsets(axis))
        plan.ops.push_back({DrawSource::Image, QRectF(0, axis.cap, w, axis.cap), QRectF(x, y + at, w, axis.cap), 1.0});
    plan.ops.push_back({DrawSource::Image, QRectF(0, image.height() - axis.last, w, axis.last),
                        QRectF(x, y + axis.lastAt, w, axis.last), 1.0});
    return plan;
}

DrawPlan ninePart(QSizeF image, QRectF frame, double alpha)
{
    if (!validImage(image))
        return {};
    return ninePartGrid(image, frame, alpha, false);
}

DrawPlan center(QSizeF image, QRectF frame)
{
    DrawPlan plan;
    if (!validImage(image))
        return plan;
    // An image larger than the frame gets a negative offset and overhangs both sides equally: 40
    // in 30 starts at -5.
    const QPointF at(frame.x() + (frame.width() - image.width()) / 2.0,
                     frame.y() + (frame.height() - image.height()) / 2.0);
    plan.ops.push_back({DrawSource::Image, QRectF(QPointF(0, 0), image), QRectF(at, image), 1.0});
    return plan;
}

} // namespace ImagePlans

namespace ViewPlans {

DrawPlan ninePart(QSizeF image, QRectF frame)
{
    if (!validImage(image))
        return {};
    return ninePartGrid(image, frame, 1.0, true);
}

DrawPlan constHeight(QSizeF image, QRectF frame)
{
    return viewConstHeight(image, frame, DrawSource::Image);
}

DrawPlan constWidth(QSizeF image, QRectF frame)
{
    DrawPlan plan;
    Axis axis;
    if (!validImage(image) || !divide(std::min(image.height(), frame.height()), frame.height(), axis))
        return plan;
    const double w = std::min(image.width(), frame.width());
    const double c = axis.cap;
    const double x = frame.x();
    const double y = frame.y();
    plan.ops.push_back({DrawSource::Image, QRectF(0, 0, w, c), QRectF(x, y, w, c), 1.0});
    if (axis.tiles > 0) {
        for (double at = y + c - 1; at > 0; at += overlapStep(c)) {
            plan.ops.push_back({DrawSource::Image, QRectF(0, c, w, c), QRectF(x, at, w, c), 1.0});
            if (!(at + c < y + axis.lastAt))
                break;
        }
    }
    const double r = axis.last;
    // Unlike the last part along x, this one is not moved back by a pixel, so it ends exactly at
    // the frame's edge; the overlap comes from the final tile running past lastAt.
    plan.ops.push_back({DrawSource::Image, QRectF(0, image.height() - r, w, r), QRectF(x, y + axis.lastAt, w, r), 1.0});
    return plan;
}

DrawPlan playerView(QSizeF image, QRectF frame)
{
    if (!validImage(image))
        return {};
    // The same floor as in divide: an image 40 high gives 13, so a frame 13 high is still drawn
    // nine-part and one 12 high is cropped.
    if (std::floor(image.height() / 3.0) <= frame.height())
        return ninePart(image, frame);
    const QSizeF cropped(image.width(), frame.height());
    DrawPlan plan = viewConstHeight(cropped, frame, DrawSource::Scratch);
    // A frame without height or width ends here, before any scratch image is asked for.
    if (plan.empty())
        return plan;
    plan.scratchSize = cropped;
    plan.scratch.push_back({DrawSource::Image, QRectF(QPointF(0, 0), cropped), QRectF(QPointF(0, 0), cropped), 1.0});
    return plan;
}

} // namespace ViewPlans
