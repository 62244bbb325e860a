#pragma once
// An older cut slider that works in seconds: a track with left and right cut handles, a play
// cursor and a current/total time text that it hands to its delegate. Everything is laid out in
// the view's own y-up coordinates; a missing image is drawn by a plain fallback shape.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>

class QMouseEvent;
class YUpPainter;

// Every method is optional.
class VRCutSliderDelegate {
public:
    virtual ~VRCutSliderDelegate() = default;
    virtual void beginDragged() { }
    virtual void endDragged() { }
    // The mouse moved over a cut handle, or well away from both.
    virtual void leftCutUpArea(QMouseEvent* event) { (void)event; }
    virtual void rightCutUpArea(QMouseEvent* event) { (void)event; }
    virtual void noneCutUpArea(QMouseEvent* event) { (void)event; }
    // Fractions 0..1 of the track.
    virtual void cursorPositionChanging(double fraction) { (void)fraction; }
    virtual void leftCutPosition(double fraction) { (void)fraction; }
    virtual void rightCutPosition(double fraction) { (void)fraction; }
    virtual void leftCutted(double fraction) { (void)fraction; }
    virtual void rightCutted(double fraction) { (void)fraction; }
    // The time text, for the delegate to show.
    virtual void drawTimeString(const QString& text) { (void)text; }
    // Whether the cuts and the cursor may be dragged now.
    virtual bool avalibleToDragCut() { return false; }
};

class VRCutSlider : public QWidget {
    Q_OBJECT
public:
    // What the mouse is over.
    enum DragType : std::int64_t { kDragNone = 0, kDragCursor = 1, kDragLeftCut = 2, kDragRightCut = 3, kDragTrack = 4 };

    // At the frame's origin and width, 80 points high.
    explicit VRCutSlider(const QRect& frame, QWidget* parent = nullptr);

    VRCutSliderDelegate* delegate() const { return delegate_; }
    void setDelegate(VRCutSliderDelegate* delegate) { delegate_ = delegate; }

    void initRects();
    void initTotalTimeValue(double current, double startCut, double endCut, double totalTime);
    void initTotalTimeValue(double totalTime);
    void setCurrentTime(double seconds);
    void playing(bool isPlaying, double curTime);
    // Move that cut to the current time (the given time does not survive).
    void setLeftTime(double seconds);
    void setRightTime(double seconds);
    void currentTimeToCurrentPosition();
    void leftCutToCurrentPosition();
    void rightCutToCurrentPosition();
    // The smallest distance between the cuts, in seconds.
    static double minTimeInterval() { return 2.0; }
    bool isAvalibleToCut() const;
    // Puts the cursor under the point's x, kept on the track.
    void seekAtPoint(QPointF point);

    static QString drawTimeDescStr(double seconds);
    void drawCurAndTotalTimeDesc();
    void updateShowLongTimeDescFlag();
    void resizeEditView() { update(); }
    static QRectF extentRect(const QRectF& rect, double deltaH, double deltaV);

    double leftCutTime() const { return leftCutTime_; }
    double rightCutTime() const { return rightCutTime_; }
    double currentTime() const { return currentTime_; }
    double totalTime() const { return totalTime_; }
    std::int64_t dragType() const { return dragType_; }
    bool bLongTimeDesc() const { return bLongTimeDesc_; }
    bool bCursorPressed() const { return bCursorPressed_; }
    bool bLeftCutPressed() const { return bLeftCutPressed_; }
    bool bRightCutPressed() const { return bRightCutPressed_; }
    QRectF slideRt() const { return slideRt_; }
    QRectF leftCutRt() const { return leftCutRt_; }
    QRectF rightCutRt() const { return rightCutRt_; }
    QRectF cursorRt() const { return cursorRt_; }
    QRectF timeValueRt() const { return timeValueRt_; }

    std::int64_t cutDeltaY() const { return cutDeltaY_; }
    void setCutDeltaY(std::int64_t delta);
    std::int64_t posDeltaY() const { return posDeltaY_; }
    void setPosDeltaY(std::int64_t delta);
    std::int64_t slideBgDeltaY() const { return slideBgDeltaY_; }
    void setSlideBgDeltaY(std::int64_t delta);
    std::int64_t slideFgDeltaY() const { return slideFgDeltaY_; }
    void setSlideFgDeltaY(std::int64_t delta);
    bool bShowBgForTest() const { return bShowBgForTest_; }
    void setBShowBgForTest(bool show) { bShowBgForTest_ = show; }

#define MV_CUT_SLIDER_IMAGE(getter, setter)                                                        \
    QImage getter() const { return getter##_; }                                                    \
    void setter(const QImage& image) { getter##_ = image; }
    MV_CUT_SLIDER_IMAGE(leftCutNormal, setLeftCutNormal)
    MV_CUT_SLIDER_IMAGE(leftCutPress, setLeftCutPress)
    MV_CUT_SLIDER_IMAGE(rightCutNormal, setRightCutNormal)
    MV_CUT_SLIDER_IMAGE(rightCutPress, setRightCutPress)
    MV_CUT_SLIDER_IMAGE(cursorNormal, setCursorNormal)
    MV_CUT_SLIDER_IMAGE(cursorPress, setCursorPress)
    MV_CUT_SLIDER_IMAGE(progressBg, setProgressBg)
    MV_CUT_SLIDER_IMAGE(progressFg, setProgressFg)
    MV_CUT_SLIDER_IMAGE(prgStartBg, setPrgStartBg)
    MV_CUT_SLIDER_IMAGE(prgEndBg, setPrgEndBg)
    MV_CUT_SLIDER_IMAGE(prgMidBg, setPrgMidBg)
    MV_CUT_SLIDER_IMAGE(prgStartFg, setPrgStartFg)
    MV_CUT_SLIDER_IMAGE(prgEndFg, setPrgEndFg)
    MV_CUT_SLIDER_IMAGE(prgMidFg, setPrgMidFg)
#undef MV_CUT_SLIDER_IMAGE

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF yUp(QPointF point) const;
    // A time as a fraction of the total, 0 while there is no total.
    double fraction(double seconds) const;
    // The smallest distance between the cuts, in points.
    double minGapWidth() const;
    void hitTest(QMouseEvent* event, QPointF point);
    void dragLeftCut(double x);
    void dragRightCut(double x);
    void drawTrack(YUpPainter& painter) const;
    void drawBetweenCuts(YUpPainter& painter) const;
    void drawCursor(YUpPainter& painter) const;
    void drawTriangle(YUpPainter& painter, const QRectF& rect, bool isLeft) const;

    VRCutSliderDelegate* delegate_ = nullptr;
    QRectF slideRt_;
    QRectF leftCutRt_;
    QRectF rightCutRt_;
    QRectF cursorRt_;
    QRectF timeValueRt_;
    std::int64_t dragType_ = kDragNone;
    double leftCutTime_ = 0;
    double rightCutTime_ = 0;
    double currentTime_ = 0;
    double totalTime_ = 0;
    bool bLongTimeDesc_ = true;
    bool bCursorPressed_ = false;
    bool bLeftCutPressed_ = false;
    bool bRightCutPressed_ = false;
    std::int64_t cutDeltaY_ = 0;
    std::int64_t posDeltaY_ = 0;
    std::int64_t slideFgDeltaY_ = 0;
    std::int64_t slideBgDeltaY_ = 0;
    QImage leftCutNormal_;
    QImage leftCutPress_;
    QImage rightCutNormal_;
    QImage rightCutPress_;
    QImage cursorNormal_;
    QImage cursorPress_;
    QImage progressBg_;
    QImage progressFg_;
    QImage prgStartBg_;
    QImage prgEndBg_;
    QImage prgMidBg_;
    QImage prgStartFg_;
    QImage prgEndFg_;
    QImage prgMidFg_;
    bool bShowBgForTest_ = false;
};
