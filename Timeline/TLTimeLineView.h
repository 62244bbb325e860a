#pragma once
// The root view of the timeline editor. It builds its lanes once (the video lane, the sound
// lanes, the title lanes), the play-head and the ruler, owns the zoom (pixels per second) and the
// play-head's time, turns clicks and drags into seeks, keeps the selection to one lane, handles
// Delete and select-all, scrolls itself (following the play-head, and a timed auto-scroll
// towards a target x) and tells its delegate which effect objects are visible.
//
// Everything it shows comes from its data source and everything the user does goes to its
// delegate; it holds no model object. It paints as one viewport: lanes, insertion lines, the
// play-head and the ruler are drawn in that order, each lane visiting only the clips in the
// area being painted. Its coordinates are the timeline's own, y up; the application places it in
// a QScrollArea, whose visible part the lanes and the ruler follow.

#include "TLRulerView.h"
#include "TLSliderView.h"
#include "TLTimelineGeometry.h"
#include "TLTrackView.h"

#include <Observable.h>

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BrowserThumbnailLoader;
class QScrollArea;
class TLSeekWorker;
class TimelineDataSource;
class TimelineDelegate;

class TLTimeLineView : public QWidget, public mv::Observer {
    Q_OBJECT
public:
    // Makes the lane of a kind; the lane classes of each kind are registered here.
    using LaneFactory = std::function<std::unique_ptr<TLTrackView>(TLLaneKind kind)>;

    explicit TLTimeLineView(QWidget* parent = nullptr);
    ~TLTimeLineView() override;

    TimelineDelegate* delegate() const { return delegate_; }
    void setDelegate(TimelineDelegate* delegate) { delegate_ = delegate; }
    TimelineDataSource* datasource() const { return datasource_; }
    void setDatasource(TimelineDataSource* datasource) { datasource_ = datasource; }
    void setLaneFactory(LaneFactory factory) { laneFactory_ = std::move(factory); }

    // The tree is built and the view takes input.
    bool enabled() const { return enabled_; }
    void setTimelineEnabled(bool on) { enabled_ = on; }
    bool deleteAble() const { return deleteAble_; }
    void setDeleteAble(bool on) { deleteAble_ = on; }
    bool seekAble() const { return seekAble_; }
    void setSeekAble(bool on) { seekAble_ = on; }
    bool showVerticalScroller() const { return showVerticalScroller_; }
    void setShowVerticalScroller(bool on) { showVerticalScroller_ = on; }

    // Builds the lanes, play-head and ruler once; the delegate and data source must be set.
    void loadView();

    // ---- photo pictures -----------------------------------------------------------------------
    // The picture of the photo at `path` for a clip, `height` points high, read on worker threads
    // so that drawing never decodes a photo: the null image while it is read (the view is drawn
    // again when it comes), when it cannot be read, or when asked off the main thread. Every clip
    // is read at the height of the first one asked for; a clip of another height scales it.
    QImage photoThumbnail(const QString& path, double height);
    // Whether photo pictures asked for are still being read.
    bool readingPhotoThumbnails() const;

    // ---- zoom and time ------------------------------------------------------------------------
    double pixelsPerSecond() const { return pixelsPerSecond_; }
    double minPixelsPerSecond() const { return minPixelsPerSecond_; }
    // Zooms to slider progress p (0..100), keeping the play-head on its time.
    void zoomBySliderProgress(double progress);
    // Where the zoom slider stands for the stored ratio.
    double zoomSlideProgress() const;
    double pixel2Time(float x) const;
    float time2Pixel(double time) const;
    double currentTime() const { return currentTime_; }

    // ---- play-head and seeking ------------------------------------------------------------------
    // Play-head to the time, then the visible area follows it.
    void moveSliderToTime(double time);
    // Play-head to x, held between the view's left edge and the end of the last video clip.
    void updateTimelineSliderPosition(float x);
    // The video lane lost clips: a play-head beyond its end comes back to the end, and the
    // preview is sent there.
    void keepSliderOnContent();
    // The same once the edit under way is over: an undo empties the lane before it fills it
    // again, and the play-head stays where it was when the lane comes back.
    void keepSliderOnContentSoon();
    // Play-head to the point, and a seek to the time it shows (off the main thread).
    void sliderDidMoveToPosition(QPointF point);
    // A click on a clip of `lane`: a seek to the clip's start (a photo slot: its share of the
    // object's time); while the preview plays, a plain seek to the click.
    void subViewDidClick(TLTrackView* lane, int64_t index, int64_t offset, QPointF point);
    void subViewGotoIndex(TLTrackView* lane, int64_t index, int64_t offset);
    void titleViewDidDoubleClick(int64_t index, int64_t trackIndex);
    // Shows the play-head (from any thread).
    void showSlider();
    void hideSlider();

    // ---- scrolling and the visible range ------------------------------------------------------
    // The visible part of the view, in its own coordinates.
    QRectF visibleRect() const;
    // Reports the visible effect objects to the delegate.
    void updateTimelineData();
    void scrollToX(float x);
    // Scrolls at once so that the visible area starts at `x`.
    void scrollVisibleLeftTo(double x) { scrollToVisibleX(x); }
    void stopScroller();
    bool isAutoScrolling() const { return scrollTimer_.isActive(); }
    // Scrolls at once so that the visible area's y (y up) is `y`, within the scroll range.
    void scrollVisibleYTo(double y);

    // ---- layout -------------------------------------------------------------------------------
    // Width from the duration, lanes re-framed, clips re-laid.
    void updateTimelineView();
    void updateTimelineViewFrame();
    // Ruler, lanes and play-head take their frames for the visible area.
    void resizeSubviews();

    // ---- selection ----------------------------------------------------------------------------
    // A lane selected something: every other lane loses its selection (none: every lane).
    void trackViewDidSelected(TLTrackView* lane);
    TLTrackView* selectedTrackView() const;
    bool existSelected() const { return selectedTrackView() != nullptr; }
    void deleteSelected();
    void selectAll();
    void cancelVideoTrackSelected();
    // Play started: a multiple selection collapses to the clip under the play-head.
    void beginRun();

    // ---- the parts ----------------------------------------------------------------------------
    TLRulerView& rulerView() { return ruler_; }
    TLSliderView& sliderView() { return slider_; }
    TLTrackView* videoTrackView() const { return videoTrackView_.get(); }
    std::vector<TLTrackView*> audioTrackGroup() const;
    std::vector<TLTrackView*> titleTrackGroup() const;

    // ---- moving a lane's selection ------------------------------------------------------------
    // Runs the move of the lane's selection as a platform drag from this view, with the lane's
    // pasteboard and picture centred on the pointer; returns when the drag has ended.
    void activeDragged(TLTrackView* lane);
    // The lane whose move is running; none between moves.
    TLTrackView* moveSourceLane() const { return moveSourceLane_; }
    // The media type of what is dragged over the view from outside; 0 while nothing is. The
    // lanes that take it show it, so that a user sees where it may go.
    int32_t externalDragType() const { return externalDragType_; }

    // The slideshow's track lists: a lane is added for each track inserted (from any thread).
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The clip under the pointer gives the menu.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Drags go to the lane under the pointer; a drag is a lane's own move when this view started
    // it for that lane.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The scroll area's viewport: a new visible width re-applies the width rule.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Target { None, Ruler, Slider, Lane };

    void standardPixelPerSecond();
    void addLane(TLLaneKind kind);
    std::vector<TLTrackView*> allLanes() const;
    TLTrackView* laneAtPoint(QPointF point) const;
    bool sliderHolds(QPointF point) const;
    QPointF yUp(QPointF widgetPoint) const;
    QScrollArea* scrollArea() const;
    void scrollToVisibleX(double x);
    void scrollToMiddle(float x);
    void timerToScroll();
    void rulerMouseDown(QPointF point);
    void rulerMouseDragged(QPointF point);
    void sliderMouseDragged(QPointF point);
    void followScrolling();
    TLLaneDrag laneDrag(const QDropEvent& event, const TLTrackView* lane) const;
    void leaveDragLane();
    // A redraw asked from any thread.
    void repaintSoon();

    TimelineDelegate* delegate_ = nullptr;
    TimelineDataSource* datasource_ = nullptr;
    LaneFactory laneFactory_;

    TLRulerView ruler_;
    TLSliderView slider_;
    std::unique_ptr<TLTrackView> videoTrackView_;
    mutable std::mutex lanesMutex_; // the lane groups grow from the thread that adds tracks
    std::vector<std::unique_ptr<TLTrackView>> audioTrackGroup_;
    std::vector<std::unique_ptr<TLTrackView>> titleTrackGroup_;

    double pixelsPerSecond_ = 0.0;
    double minPixelsPerSecond_ = 0.0;
    double currentTime_ = 0.0;

    QTimer scrollTimer_;
    TLTimelineGeometry::AutoScroll scroll_;

    std::atomic<bool> enabled_ = false;
    bool deleteAble_ = true;
    bool seekAble_ = true;
    bool showVerticalScroller_ = false;

    Target pressTarget_ = Target::None;
    QPointF pressPosition_; // widget coordinates
    TLTrackView* moveSourceLane_ = nullptr;
    TLTrackView* dragLane_ = nullptr; // the lane the running drag is over
    int32_t externalDragType_ = 0;
    std::unique_ptr<TLSeekWorker> seekWorker_;
    BrowserThumbnailLoader* photoThumbnails_ = nullptr; // a child, made when first asked
    QMetaObject::Connection scrollConnection_;
};
