#pragma once
// The skin's stretching rules as pure plans: which part of an image goes where, in y-up
// coordinates (origin at the lower-left corner of the image and of the frame), so the rules are
// checked without a display. YUpPainter carries a plan out and flips it once.
//
// Two families. The image and cell family tiles pieces edge to edge and keeps the image's height;
// the view family guards against tiny images, overlaps its horizontal tiles by one pixel and
// leaves the frame's last pixel column undrawn.

#include <QRectF>
#include <QSizeF>

#include <vector>

// Where a piece is copied from: the image itself, or the plan's scratch image (composed first,
// from the image, by the plan's scratch operations).
enum class DrawSource { Image, Scratch };

struct DrawOp {
    DrawSource from = DrawSource::Image;
    QRectF source; // in the source's own y-up coordinates
    QRectF dest;   // in the frame's y-up coordinates (the scratch image's, for scratch operations)
    double opacity = 1.0;

    friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

struct DrawPlan {
    QSizeF scratchSize;            // empty: no scratch image
    std::vector<DrawOp> scratch;   // drawn from the image into the scratch image, at opacity 1
    std::vector<DrawOp> ops;       // drawn into the frame, in order

    bool empty() const { return ops.empty(); }
};

// Image and cell family.
namespace ImagePlans {
// Three parts along x: caps a third of the smaller of image and frame width; never stretched
// vertically (a lower frame takes the image's first rows).
DrawPlan constHeight(QSizeF image, QRectF frame);
// The same along y.
DrawPlan constWidth(QSizeF image, QRectF frame);
// Nine parts at one uniform opacity; the middle row is composed once and stamped.
DrawPlan ninePart(QSizeF image, QRectF frame, double alpha);
// The whole image at its own size, centred (unrounded).
DrawPlan center(QSizeF image, QRectF frame);
} // namespace ImagePlans

// View family.
namespace ViewPlans {
// Nine parts at opacity 1; nothing for an image or frame under 3 points along either axis.
DrawPlan ninePart(QSizeF image, QRectF frame);
// Three parts along x at the image's own height, tiles overlapping by one pixel.
DrawPlan constHeight(QSizeF image, QRectF frame);
// Three parts along y, tiles overlapping by one pixel.
DrawPlan constWidth(QSizeF image, QRectF frame);
// Nine parts, or, for a frame lower than a third of the image, the image's first rows three-part.
DrawPlan playerView(QSizeF image, QRectF frame);
} // namespace ViewPlans
