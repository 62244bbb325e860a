#pragma once
// The play-head: a vertical line over the lanes, hidden until the lanes first show it and
// highlighted after every move until the mouse lets go. The root view places it; its frame is
// in root coordinates (y up) and its centre line marks the current time.

#include <QImage>
#include <QRectF>

#include <optional>

class TimelineDataSource;
class YUpPainter;

class TLSliderView {
public:
    // The frame the play-head is made with: 2 wide, or as wide as the line image, centred on
    // x 0 and as high as the root view.
    static QRectF initialFrame(const std::optional<QImage>& lineImage, double rootHeight);

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    bool isHidden() const { return hidden_; }
    bool isSelected() const { return selected_; }

    void showSlider(TimelineDataSource& dataSource, double rootHeight);
    void hideSlider() { hidden_ = true; }
    // Centres the line on x and highlights it; nothing while the frame is empty.
    void moveToAxisX(float x);
    float centreX() const { return static_cast<float>(frame_.x() + frame_.width() / 2.0); }
    // Answers whether the highlight changed.
    bool hightlightSlider();
    bool unHightlightSlider();
    // Spans the visible area's height; nothing while the frame is the zero rectangle.
    void resize(const QRectF& visible);

    void paint(YUpPainter& painter, TimelineDataSource& dataSource) const;

private:
    QRectF frame_;
    bool hidden_ = true;
    bool selected_ = false;
};
