#pragma once
// The mark of a transition between two photos in the storyboard grid: one of two images (normal
// or selected) centred in the cell's share of its column. The grid sets the geometry, index and
// selection, and reads back where the cell drew its image.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <mutex>

class YUpPainter;

class TLTransitionCell {
public:
    // Where the image of size `imageSize` goes for a cell frame: the frame shifted left by
    // `transOffset` of the columns before it, the slot (1 - transOffset) columns wide, the image
    // centred in the slot horizontally and in the frame vertically, at its own size.
    static QRectF imageFrameFor(const QRectF& frame, QSizeF imageSize, int64_t cellWidth, int64_t cellIndex,
                                float transOffset);

    // An image of the timeline's own: "TL_Trans_Normal.png", "TL_Trans_Selected.png"; a null
    // image for a name it does not have.
    static QImage imageNamed(const QString& fileName);

    QSizeF cellSize() const;

    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool on) { isSelected_ = on; }
    int64_t cellWidth() const { return cellWidth_; }
    void setCellWidth(int64_t value) { cellWidth_ = value; }
    int64_t cellHeight() const { return cellHeight_; }
    void setCellHeight(int64_t value) { cellHeight_ = value; }
    int64_t cellIndex() const { return cellIndex_; }
    void setCellIndex(int64_t value) { cellIndex_ = value; }
    float transOffset() const { return transOffset_; }
    void setTransOffset(float value) { transOffset_ = value; }
    // A picture the grid may attach; the cell does not draw it.
    QImage cellImage() const;
    void setCellImage(const QImage& image);
    // Where the cell last drew its image.
    QRectF imageFrame() const;

    // Draws the image for `frame` (y up) and keeps where it went.
    void drawWithFrame(YUpPainter& painter, const QRectF& frame);

private:
    bool isSelected_ = false;
    int64_t cellWidth_ = 0;
    int64_t cellHeight_ = 0;
    int64_t cellIndex_ = 0;
    float transOffset_ = 0.0f;
    mutable std::mutex mutex_; // the grid may read the image frame and picture from any thread
    QImage cellImage_;
    QRectF imageFrame_;
};
