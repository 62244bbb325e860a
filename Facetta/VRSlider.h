#pragma once
// The skinned horizontal slider: a track of three images, a filled part of three images up to
// the knob, and a knob. This base lays the pieces out and draws the track; VRSliderA adds the
// position, the filled part and the knob. Every rectangle and point is y-up.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <vector>

class VRSlider;

// Every method is optional: the defaults do nothing.
class VRSliderDelegate {
public:
    virtual ~VRSliderDelegate() = default;
    virtual void slideBeginDragged(VRSlider* slider) { (void)slider; }
    // A click moved the knob; the slider's `curPosition` tells where to.
    virtual void sliderChanged(VRSlider* slider) { (void)slider; }
    // Whether this delegate follows drags: the slider's position follows a drag only then.
    virtual bool answersSliderDraged() const { return false; }
    virtual void sliderDraged(VRSlider* slider, double position)
    {
        (void)slider;
        (void)position;
    }
    virtual void slideEndDragged(VRSlider* slider) { (void)slider; }
};

class VRSlider : public QWidget {
    Q_OBJECT
public:
    // The smallest frame a slider takes.
    static constexpr int kMinimumWidth = 36;
    static constexpr int kMinimumHeight = 10;

    // What a piece of the drawing shows.
    enum class Piece { TrackLeft, TrackMiddle, TrackRight, FilledLeft, FilledMiddle, FilledRight, Knob };
    struct PlacedPiece {
        Piece piece;
        QRectF rect; // the image scaled whole into it

        friend bool operator==(const PlacedPiece&, const PlacedPiece&) = default;
    };

    // A frame narrower than 36 or lower than 10 is enlarged to that.
    explicit VRSlider(QSize frame, QWidget* parent = nullptr);

    VRSliderDelegate* delegate() const { return delegate_; }
    void setDelegate(VRSliderDelegate* delegate) { delegate_ = delegate; }

    // Images; setting one does not lay the slider out again.
    QImage progressLeftImage() const { return progressLeftImage_; }
    void setProgressLeftImage(const QImage& image) { progressLeftImage_ = image; }
    QImage progressImage() const { return progressImage_; }
    void setProgressImage(const QImage& image) { progressImage_ = image; }
    QImage progressRightImage() const { return progressRightImage_; }
    void setProgressRightImage(const QImage& image) { progressRightImage_ = image; }
    QImage subProgressLeftImage() const { return subProgressLeftImage_; }
    void setSubProgressLeftImage(const QImage& image) { subProgressLeftImage_ = image; }
    QImage subProgressImage() const { return subProgressImage_; }
    void setSubProgressImage(const QImage& image) { subProgressImage_ = image; }
    QImage subProgressRightImage() const { return subProgressRightImage_; }
    void setSubProgressRightImage(const QImage& image) { subProgressRightImage_ = image; }
    QImage knobImage() const { return knobImage_; }
    void setKnobImage(const QImage& image) { knobImage_ = image; }
    // Shown instead of the knob image from a press to its release.
    QImage knobPressImage() const { return knobPressImage_; }
    void setKnobPressImage(const QImage& image) { knobPressImage_ = image; }

    // 0: the track only, no knob and no mouse handling beyond the begin and end reports.
    std::int64_t slideType() const { return slideType_; }
    void setSlideType(std::int64_t type) { slideType_ = type; }
    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    // Whether the filled part's middle is stretched (else tiled).
    bool bExtentMidSkin() const { return bExtentMidSkin_; }
    void setBExtentMidSkin(bool extend) { bExtentMidSkin_ = extend; }
    // Fills the dirty area red before drawing.
    bool bShowBgForTest() const { return bShowBgForTest_; }
    void setBShowBgForTest(bool show) { bShowBgForTest_ = show; }
    bool isDragging() const { return dragging_; }
    bool isKnobPressed() const { return knobPressed_; }

    double nSpace() const { return nSpace_; }
    // A changed margin lays the slider out again and redraws it; an equal one does nothing.
    void setNSpace(double space);
    double yCursorDetal() const { return yCursorDetal_; }
    void setYCursorDetal(double offset) { yCursorDetal_ = offset; }

    QPointF orgPrgPoint() const { return orgPrgPoint_; }
    QPointF endPrgPoint() const { return endPrgPoint_; }
    QPointF orgSubPrgPoint() const { return orgSubPrgPoint_; }
    QPointF knobPoint() const { return knobPoint_; }
    void setKnobPoint(QPointF point) { knobPoint_ = point; }

    double curPosition() const { return curPosition_; }

    // Places the track, the filled part and the knob from the frame, the margin and the images.
    void initImagePosition();
    // Keeps the knob's x between the filled part's ends and centres it vertically.
    void calculateNewKnobPoint();
    // The track's three pieces.
    std::vector<PlacedPiece> trackPieces() const;
    // The filled part's pieces up to the knob, stretched or tiled.
    std::vector<PlacedPiece> filledPieces() const;
    // The knob, or nothing for a track-only slider.
    std::vector<PlacedPiece> knobPieces() const;
    // The last x at which a piece `w` wide may start.
    double maxXWithWidth(double w) const;

    // The position for a knob at `point`; nothing in this base.
    virtual void updateSliderPosition(QPointF point);

    // The mouse, at y-up points in the slider.
    void mouseDown(QPointF point);
    void doMouseDown(QPointF point);
    void mouseDragged(QPointF point);
    void mouseUp();

protected:
    // Draws in y-up coordinates: the test fill and the track.
    virtual void drawSlider(QPainter& painter);
    void drawPieces(QPainter& painter, const std::vector<PlacedPiece>& pieces, double opacity);
    const QImage& imageOf(Piece piece) const;
    double fullWdt() const { return width(); }
    double fullHgt() const { return height(); }
    // The knob's x kept within the track's ends, as a drag keeps it.
    double limitedX(double x) const;
    void setCurPosition(double position) { curPosition_ = position; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF yUp(QPointF widgetPoint) const;

    VRSliderDelegate* delegate_ = nullptr;
    QImage progressLeftImage_;
    QImage progressImage_;
    QImage progressRightImage_;
    QImage subProgressLeftImage_;
    QImage subProgressImage_;
    QImage subProgressRightImage_;
    QImage knobImage_;
    QImage knobPressImage_;
    std::int64_t slideType_ = 0;
    bool bEnabled_ = false;
    bool bExtentMidSkin_ = true;
    bool bShowBgForTest_ = false;
    bool dragging_ = false;
    bool knobPressed_ = false;
    double nSpace_ = 6;
    double yCursorDetal_ = 0;
    QPointF orgPrgPoint_;
    QPointF endPrgPoint_;
    QPointF orgSubPrgPoint_;
    QPointF knobPoint_;
    double curPosition_ = 0;
};
