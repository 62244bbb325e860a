#pragma once
// The tree view's text cell: an icon in front of the item's name. The icon takes a slice of its
// width + 5 at the cell's left edge and sits 3 points in, centred vertically; the text (and its
// editor) gets the rest. Frames here are the cell's own rectangles in its view's coordinates.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

class VRNodeTextCell {
public:
    QImage image() const { return image_; }
    // Replaces the icon.
    void setImages(const QImage& image) { image_ = image; }

    // (x + 3, y + ⌈(height − icon height) / 2⌉, icon size) in a y-up frame; the zero rectangle
    // without an icon.
    QRectF imageFrameForCellFrame(const QRectF& cellFrame) const;
    // Where the icon's top-left corner goes in a y-down (flipped) view, the same place on screen.
    QPointF flippedIconOrigin(const QRectF& cellFrame) const;
    // The icon slice (icon width + 5 at the left edge) and the rest, which the text and the
    // editor take; without an icon the slice is empty and the rest is the whole frame.
    QRectF iconSlice(const QRectF& cellFrame) const;
    QRectF textFrame(const QRectF& cellFrame) const;
    // The base size widened by the icon's width + 3 (by 3 without an icon).
    QSizeF cellSize(QSizeF baseSize) const;

    // The icon slice (filled with `background` when valid) and the icon, on a y-down painter;
    // the caller draws the text in `textFrame`.
    void drawIcon(QPainter& painter, const QRectF& cellFrame, const QColor& background) const;

private:
    double iconWidth() const;
    QImage image_;
};
