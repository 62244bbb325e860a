#pragma once
// A lane's insertion line: the thin bar that marks where a drag over the lane would land. The
// lane moves and hides it by setting its frame (the zero rectangle hides it); the line only
// draws, as a bar with rounded ends in the settings' selection colour.

#include <QColor>
#include <QRectF>

#include <optional>

class YUpPainter;

// The width of the storyboard grid's insertion mark.
inline constexpr float INS_WIDTH = 2.0f;
inline constexpr float CIRCLE_SIZE = 6.0f;

class TLInsertView {
public:
    // Takes the settings' selection colour, read once.
    TLInsertView();

    std::optional<QColor> color() const { return color_; }
    void setColor(std::optional<QColor> color) { color_ = color; }

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }

    // The line shown at root x over a band: 4 wide, centred on x.
    static QRectF frameAtX(float x, float bandY, float bandHeight);

    // Fills the frame with corners of 1.5; nothing without a colour or with an empty frame.
    void paint(YUpPainter& painter) const;

private:
    std::optional<QColor> color_;
    QRectF frame_;
};
