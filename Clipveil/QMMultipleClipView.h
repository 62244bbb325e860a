#pragma once
// A horizontal strip standing for the whole length of a medium that holds several clip ranges: a
// double click adds a range of the minimum length, a click selects one, two handles trim the
// selected range, the delete key or dragging the range out of the strip removes it, and a time
// bubble shows a handle's time with arrows that step it by a 25th of a second. In progress-bar
// mode the strip is a play-head slider instead. Every change goes to the delegate.

#include "ClipStrip.h"
#include "ClipTime.h"

#include <QCursor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

class QMAdjustView;
class QMMultipleClipViewDelegate;

namespace mv {
class UndoManager;
}

class QMMultipleClipView : public QWidget {
    Q_OBJECT
public:
    // What the mouse holds.
    enum State { kNone = 0, kLeftHandle = 1, kRightHandle = 2, kSlider = 3 };

    explicit QMMultipleClipView(QWidget* parent = nullptr);
    ~QMMultipleClipView() override;

    QMMultipleClipViewDelegate* delegate() const { return delegate_; }
    void setDelegate(QMMultipleClipViewDelegate* delegate) { delegate_ = delegate; }
    // Where the undoable restore registers its reverse; none by default.
    void setUndoManager(mv::UndoManager* undoManager) { undoManager_ = undoManager; }

    // Set-up: runs once, when the strip is first shown or clips are first set.
    void initialzeView();
    bool inited() const { return inited_; }

    // Skin images; `setLeftButtonNormal` also sets the side padding to the image's width.
    void setBackgound(const QImage& image) { backgound_ = image; }
    void setForgound(const QImage& image) { forgound_ = image; }
    void setLeftButtonNormal(const QImage& image);
    void setRightButtonNormal(const QImage& image);
    void setSliderNormal(const QImage& image);
    void setLeftButtonSelected(const QImage& image) { leftButtonSelected_ = image; }
    void setRightButtonSelected(const QImage& image) { rightButtonSelected_ = image; }
    void setSliderSelected(const QImage& image) { sliderSelected_ = image; }
    void setProgressImage(const QImage& image) { progressImage_ = image; }
    QImage backgound() const { return backgound_; }
    QImage forgound() const { return forgound_; }
    // Fills every missing image with a plain colour block.
    void useDefaultImage();

    // Positions, fractions 0..1 of the strip; may be set from any thread.
    void setLeftPosition(float position);
    void setRightPosition(float position);
    void setCurrentPosition(float position);
    float leftPosition() const;
    float rightPosition() const;
    float currentPosition() const;
    // The position set and the selected range stored from it.
    void seekingActualLeftPosition(float position);
    void seekingActualRightPosition(float position);
    // Sets all three; undoable when an undo manager is given.
    void restoreLeftPosition(float left, float rightPosition, float currentPosition);

    // Ranges, in the strip's y-up coordinates.
    void addClip(const QRectF& range);
    void selectClipAtIndex(std::size_t index);
    void deleteSelectedClip();
    std::size_t clipIndexAtPoint(QPointF point) const;
    // The range a double click at the point adds, or nothing.
    std::optional<QRectF> makeRectFromPoint(QPointF point) const;
    // Nothing when the strip holds no ranges.
    std::optional<std::vector<ClipTimeRange>> getClipsTimeRange(const ClipTime& duration) const;
    // Only on a strip that holds no ranges yet.
    void setClips(const std::vector<ClipTimeRange>& ranges, const ClipTime& duration);
    const std::vector<QRectF>& clipsRectArray() const { return clipsRectArray_; }
    std::size_t indexOfSelectedClip() const { return indexOfSelectedClip_; }

    void setIsPlayStatus(bool progressBar);
    bool isProgressBarController() const { return isProgressBarController_; }
    bool enable() const { return enable_; }
    void setEnable(bool enable) { enable_ = enable; }
    bool clipRemovable() const { return clipRemovable_; }
    void setClipRemovable(bool removable) { clipRemovable_ = removable; }
    bool drawLine() const { return drawLine_; }
    void setDrawLine(bool draw) { drawLine_ = draw; }
    double minDuration() const { return minDuration_; }
    void setMinDuration(double seconds) { minDuration_ = seconds; }
    long trimButtonPosition() const { return trimButtonPosition_; }
    void setTrimButtonPosition(long position) { trimButtonPosition_ = position; }
    double xMouse() const { return xMouse_; }
    int state() const { return state_; }
    float spindlePadding() const { return spindle_padding_; }
    float minValue() const { return minValue_; }
    ClipTime duration() const { return duration_; }

    // Geometry, y-up in the strip.
    QRectF spindleRect() const { return spindleRect_; }
    QRectF trimRect() const;
    QRectF leftButtonRect() const;
    QRectF rightButtonRect() const;
    QRectF sliderRect() const;
    ClipStrip::Limits limits() const { return limits_; }

    // The time bubble.
    QMAdjustView* adjustView() const { return adjustView_; }
    // `point` in the strip's y-up coordinates.
    void moveAdjustViewToPoint(QPointF point);
    void hideAdjustView();
    void updateTime(float position);
    // A bubble arrow: back (`forward` false) or on by a 25th of a second.
    void setperAction(bool forward);

    bool isClipDraggedOut() const { return draggedOut_; }
    // Logs a rectangle at debug level.
    static void printRect(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointF yUp(QPointF point) const;
    void mouseDown(QPointF point, int clickCount);
    void mouseDragged(QPointF point);
    void caculateLimitValue();
    void restoreNormalState();
    void storeSelectedRange();
    void releaseDraggedClip();
    void backgroundFrame();
    void setPositions(const ClipStrip::Positions& positions);
    ClipStrip::Positions positions() const;
    void redraw();

    QRectF spindleRect_;
    QRectF trimRect_;
    QImage leftButton_;
    QImage rightButton_;
    QImage slider_;
    std::vector<QRectF> clipsRectArray_;
    std::size_t indexOfSelectedClip_ = ClipStrip::kNotFound;
    ClipStrip::Limits limits_;
    // Set while a range is dragged out of the strip; the cursor it had is kept to show again.
    bool draggedOut_ = false;
    QCursor savedCursor_;
    QMAdjustView* adjustView_ = nullptr;
    ClipTime duration_;
    bool hasDuration_ = false;
    bool isProgressBarController_ = false;
    bool enable_ = true;
    bool clipRemovable_ = true;
    bool drawLine_ = false;
    bool inited_ = false;
    float currentPosition_ = 0;
    float leftPosition_ = 0;
    float rightPosition_ = 1;
    int state_ = kNone;
    float spindle_padding_ = ClipStrip::kDefaultPadding;
    float minValue_ = 0;
    QImage backgound_;
    QImage forgound_;
    QImage leftButtonSelected_;
    QImage rightButtonSelected_;
    QImage sliderSelected_;
    QImage leftButtonNormal_;
    QImage rightButtonNormal_;
    QImage sliderNormal_;
    QImage progressImage_;
    QMMultipleClipViewDelegate* delegate_ = nullptr;
    mv::UndoManager* undoManager_ = nullptr;
    double minDuration_ = ClipStrip::kDefaultMinDuration;
    double xMouse_ = -1;
    long trimButtonPosition_ = 1;
    // Guards the three positions and the selected range's rectangle.
    mutable std::recursive_mutex positionsMutex_;
};
