#pragma once
// The base of the timeline's lanes (video, sound, title). A lane is a horizontal band of the
// root timeline view: it knows its clips' times in order, which of them are selected, and where
// its insertion line stands; the root view places it, routes the mouse to it and asks it to
// paint what lies in the visible area. The base draws its clips as plain boxes; the lanes of
// each kind derive from it and override the hooks.
//
// Frames are in root coordinates, y up. A lane is used on the main thread, except that it hears
// of its model track's "medias" list on the thread that changed it: it then makes its view
// changes on the main thread while that thread waits.

#include "TLInsertView.h"
#include "TLTimelineGeometry.h"
#include "TimelineTypes.h"

#include <IndexSet.h>
#include <Observable.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMenu;
class QMimeData;
class QTimer;
class TLMediaView;
class TLTimeLineView;
class TimelineDataSource;
class TimelineDelegate;
class YUpPainter;

enum class TLLaneKind { Video, Audio, Title };

// One drag event as a lane sees it: what is dragged, where the pointer is (root coordinates) and
// whether the drag is a move that this very lane started.
struct TLLaneDrag {
    const QMimeData* pasteboard = nullptr;
    QPointF point;
    bool fromThisLane = false;
};

// What `wantToExchangeAtPoint` answers for a free place between clips; larger than any index.
inline constexpr int64_t TLExchangeGap = 0x70696478;

class TLTrackView : public mv::Observer {
public:
    explicit TLTrackView(TLLaneKind kind);
    ~TLTrackView() override;
    TLTrackView(const TLTrackView&) = delete;
    TLTrackView& operator=(const TLTrackView&) = delete;

    TLLaneKind kind() const { return kind_; }
    // The lane's place among the lanes of its kind (0 for the video lane).
    int64_t trackIndex() const { return trackIndex_; }
    void setTrackIndex(int64_t index) { trackIndex_ = index; }

    // The root view that holds the lane, and what it reaches through it.
    TLTimeLineView* tlView() const { return tlView_; }
    void setTimelineView(TLTimeLineView* view) { tlView_ = view; }
    TimelineDataSource* dataSource() const;
    TimelineDelegate* delegate() const;
    bool enabled() const;

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    float childOriginY() const { return static_cast<float>(frame_.y()); }
    float childHeight() const { return static_cast<float>(frame_.height()); }
    TLInsertView& insertView() { return insertView_; }
    const TLInsertView& insertView() const { return insertView_; }
    // Hides the insertion line.
    void removeInsertLine() { insertView_.setFrame(QRectF()); }

    float time2Pixel(double time) const;
    double pixel2Time(float x) const;

    // ---- clips: their times, in order, not overlapping ------------------------------------
    int64_t clipCount() const { return static_cast<int64_t>(starts_.size()); }
    TLTimeRange clipTime(int64_t index) const;
    void setClipTimes(const std::vector<TLTimeRange>& times);
    void insertClipTime(int64_t index, TLTimeRange time);
    void removeClipTime(int64_t index);
    // Clip `index` now spans `time`; the selection stays.
    void updateClipTime(int64_t index, TLTimeRange time);
    // A clip's frame in root coordinates: its time span across the lane's band.
    QRectF clipFrameAtIndex(int64_t index) const;
    // The right end of the last clip; 0 with none.
    float lastClipRight() const;
    // The clips an x span of the root view touches.
    TLTimelineGeometry::ClipRange clipsInXSpan(double fromX, double toX) const;
    // The first clip whose frame holds the point; kNotFound when none.
    int64_t indexOfSubviewAtPoint(QPointF point) const;
    // The clip under root x at any height; kNotFound when none.
    int64_t indexForXPoint(float x) const;

    // ---- selection ------------------------------------------------------------------------
    const mv::IndexSet& selectedIndexSet() const { return selected_; }
    int64_t selectedCount() const { return static_cast<int64_t>(selected_.size()); }
    // Selects a clip (a lane with photo slots: the slot at `offset`); nothing for kNotFound.
    virtual void selectIndex(int64_t index, int64_t offset);
    virtual void selectAllSubViews();
    // Un-highlights every selected clip and empties the selection.
    void unHightlightAll();
    // A click's selection: the other lanes lose theirs, this one selects what lies under the
    // point (or nothing).
    void selectSubviewAtPoint(QPointF point);
    // Tells the delegate, removes every selected clip from the highest index down, then
    // empties the selection.
    virtual void deleteSelectedViews();

    // ---- following the model track ------------------------------------------------------------
    // The track whose "medias" list the lane follows; the lane registers with it and leaves it
    // when replaced or destroyed.
    mv::Observable* observered() const { return observered_; }
    void setObservered(mv::Observable* track);
    // One change per edit: removals of any number of items from the highest index down, an
    // insertion of exactly one item (more is a programming error); replacements and settings
    // change nothing.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;
    // Makes the clip view of item `index`; nothing in the base.
    virtual void insertSubviewAtIndex(int64_t index);
    // Drops clip `index`; later selected indexes move down with it.
    virtual void removeSubviewAtIndex(int64_t index);
    // The model item of clip `index` changed what the clip shows (its times, its texts): the
    // lane takes it again from the data source and the timeline is drawn again. Main thread.
    virtual void refreshSubviewAtIndex(int64_t index);
    // The lanes that keep clip views answer these; the base has none.
    virtual TLMediaView* clipViewAtIndex(int64_t index) const
    {
        (void)index;
        return nullptr;
    }
    virtual int64_t indexOfClipView(const TLMediaView* view) const
    {
        (void)view;
        return mv::kNotFound;
    }
    // The view a press at (index, offset) lands on: the clip view, or on a lane with photo slots
    // the slot view of an offset; none over empty space.
    virtual TLMediaView* mediaViewAt(int64_t index, int64_t offset) const
    {
        (void)offset;
        return index == mv::kNotFound ? nullptr : clipViewAtIndex(index);
    }
    // The effect object and photo offset a photo slot view shows; kNotFound each when unknown.
    virtual std::pair<int64_t, int64_t> locateImageView(const TLMediaView* slot) const
    {
        (void)slot;
        return { mv::kNotFound, mv::kNotFound };
    }

    // ---- trimming and moving ------------------------------------------------------------------
    // What a following mouse drag does, armed at a single click.
    bool readyToDrag() const { return readyToDrag_; }
    bool readyToDragLeftBound() const { return readyToDragLeftBound_; }
    bool readyToDragRightBound() const { return readyToDragRightBound_; }
    QPointF mouseDownPoint() const { return mouseDownPoint_; }
    bool isSingleSelected() const { return selected_.size() == 1; }
    bool isMultiSelected() const { return selected_.size() > 1; }
    // The frame of the first selected clip; an empty rectangle with none.
    QRectF singleSelectedViewFrame() const;
    virtual QRectF selectedViewFrameAtIndex(int64_t index) const;
    bool mouseClickAtRightBound(QPointF point) const;
    bool mouseClickAtLeftBound(QPointF point) const;
    virtual bool leftBoundScaleAble() const { return true; }
    virtual bool rightBoundScaleAble() const { return true; }
    // A movie's ends are not trimmed on the lane.
    virtual bool singleSelectedIsVideo() const { return false; }
    virtual bool allowDragged() const { return true; }
    // Trim the selected clip's end to the point; nothing in the base.
    virtual void scaleLeftBound(QPointF point) { (void)point; }
    virtual void scaleRightBound(QPointF point) { (void)point; }

    // ---- hooks the lanes override ----------------------------------------------------------
    // The photo slot under the point; kNotFound for the clip as a whole.
    virtual int64_t offsetOfViewAtIndex(int64_t index, QPointF point) const;
    virtual void removeMediaAtIndex(int64_t index);
    virtual void unHightlightIndex(int64_t index);
    // Takes the frame the data source gives lanes of this kind.
    virtual void resizeTrackView();
    virtual void resizeAllSubViews() { }
    // Whether hovering over the lane moves the play-head.
    virtual bool seekAble() const;

    // The context menu of the clip under the point; none in the base.
    virtual std::unique_ptr<QMenu> menuForPoint(QPointF point) const;
    // A double click over the lane; false when the lane leaves it to the root view.
    virtual bool mouseDoubleClicked(QPointF point);

    // Mouse events the root view routes to the lane under the pointer (root coordinates).
    virtual void mouseDown(QPointF point, bool commandKey, bool shiftKey, int clickCount = 1);
    virtual void draggedMouse(QPointF point);
    // The gesture ended: nothing stays armed.
    virtual void updateForMouseDragged();
    virtual void mouseMoved(QPointF point);
    // The hover cursor over a single selected clip that may be trimmed: left-right over a trim
    // zone whose side is scalable, else the arrow; nothing to change otherwise.
    std::optional<Qt::CursorShape> cursorAt(QPointF point) const;
    void updateCursor(QPointF point);

    // ---- scrolling --------------------------------------------------------------------------------
    // Brings the page of the visible width that holds a new clip's x into view.
    void scrollForInserting(float x);
    // The first and last clip the visible area shows; (-1, -1) with none.
    std::pair<int64_t, int64_t> visibleIndexRange() const;

    // ---- moving the selection: the drag's start ---------------------------------------------------
    // The media type codes the lane takes from outside (a bit mask); none in the base.
    virtual int32_t supportMediaType() const { return 0; }
    // The fixed class name a move of this lane declares.
    virtual QString laneClassName() const;
    // The pasteboard of a move of this lane: the lane move type naming the lane's class.
    std::unique_ptr<QMimeData> movePasteboard() const;
    // The picture of what is moved; an empty 40 x 40 picture in the base.
    virtual QImage draggedImage() const;
    // Whether a lane move on `pasteboard`, started in `source`, may be dropped here: only a move
    // of this very lane.
    bool acceptsMove(const QMimeData& pasteboard, const TLTrackView* source) const;
    // The selected clips moved `dx` points from where the drag began, as a train that stops
    // against the unselected clips: the items move to where the first one stands.
    void moveSelectedBy(float dx);
    // The drag picture: `draggedImage` at half opacity, with the count of selected clips drawn
    // on it when there are more than one.
    QImage dragImage() const;

    // ---- answering drags over the lane --------------------------------------------------------
    // None while the preview runs or the timeline is disabled; else the internal or external
    // answer. A move of this lane naming another lane class is refused.
    virtual Qt::DropAction draggingUpdated(const TLLaneDrag& drag);
    // The drag left the lane: no insertion line, no copies.
    virtual void draggingExited();
    virtual bool prepareForDragOperation(const TLLaneDrag& drag);
    virtual bool performDragOperation(const TLLaneDrag& drag);
    // The drop is over: nothing stays armed, the copies go.
    virtual void concludeDragOperation();
    // The move this lane started ended, in any way.
    virtual void draggedImageEnded();
    // A drag from outside the lane: the selection is cleared; a kind the lane takes shows the
    // insertion line (at the clip under the pointer, else at the pointer) and answers copy; any
    // other kind scrolls the timeline towards the lanes of its kind and answers none.
    virtual Qt::DropAction externalDraggingUpdated(const TLLaneDrag& drag);
    // A move of this lane: the copies follow the pointer inside the lane, the play-head follows
    // the first copy; over an exchange place the copies go and the insertion line marks it.
    virtual Qt::DropAction internalDraggingUpdated(const TLLaneDrag& drag);
    virtual bool prepareForExternalDragOperation(const TLLaneDrag& drag);
    virtual bool prepareForInternalDragOperation(const TLLaneDrag& drag);
    // The drops themselves are the lanes' business; the base takes them and does nothing.
    virtual bool performExternalDragOperation(const TLLaneDrag& drag);
    virtual bool performInternalDragOperation(const TLLaneDrag& drag);

    // ---- moving the selection: copies, exchange places, the insertion line ------------------
    // Moves the items so that the first starts at `time`; nothing in the base.
    virtual void moveSelectedMedias(const mv::IndexSet& indexes, double time);
    // Moves the selection to the time at the point, then forgets it (nothing is unhighlighted).
    void exchangeMediasToPoint(QPointF point);
    // Places the copies of the selected clips for the pointer (made at the first call of a
    // gesture): they move by the whole distance from the mouse-down point as a train that
    // stops against the unselected clips and the lane's ends. Whether the pointer is over an
    // exchange place.
    virtual bool dragSelectedViewsToMove(QPointF point);
    // The x of the first copy; -1 with none.
    float firstTempViewOriginX() const;
    bool hasTempDraggedViews() const { return !tempDragViews_.empty(); }
    std::vector<QRectF> tempDragFrames() const;
    void destroyTempDraggedViews();
    // The place a move ends at, from the mouse-down point: where the first copy stands.
    std::optional<QPointF> moveOrigin() const { return moveOrigin_; }
    // The selected indexes and the index after each: places a move may not go to.
    mv::IndexSet unableInsertIndexSet() const;
    // Over a clip: its index, or kNotFound when the move may not go there. Over empty space:
    // TLExchangeGap, or kNotFound when the gap lies next to a selected clip.
    virtual int64_t wantToExchangeAtPoint(QPointF point) const;
    // The insertion line for the exchange place under the pointer.
    virtual void updateExchangeState(QPointF point);
    // The first clip whose right end lies right of `start`; -1 when none or the lane is empty.
    int64_t findInsertIndexWithTrackStart(double start, double stop) const;
    // The insertion line at root x, across the lane.
    void moveInsertLine(float x);

    // ---- scrolling towards the lanes of a refused drag ----------------------------------------
    bool isLaneScrolling() const;
    void stopLaneScroll();
    // The visible area's y (y up) at which each kind's lanes are in view.
    double videoScrollTarget() const;
    double soundScrollTarget() const;
    double titleScrollTarget() const;

    // Whether what is dragged over the timeline from outside may be dropped on this lane.
    bool isDropTarget() const;
    // The band (lighter while it may take what is dragged), its clips in the visible x span, the
    // move's copies (root coordinates).
    virtual void paint(YUpPainter& painter, const QRectF& visible) const;
    // The colour of a lane's band where the skin gives it no picture: each kind its own, apart
    // from the timeline's background, so that a user sees where each kind of clip goes; lighter
    // while the lane may take what is dragged.
    static QColor bandColour(TLLaneKind kind, bool dropTarget = false);
    // The line between two lanes, along each band's top edge.
    static QColor bandEdgeColour();

protected:
    // The lane's skin, drawn across its band, and the picture an empty lane shows in its
    // top-right corner; asked once, at the first drawing. None in the base.
    virtual QImage backgourndImage() const { return {}; }
    virtual QImage foregourndImage() const { return {}; }
    mv::IndexSet& mutableSelection() { return selected_; }
    // Where the first selected clip stands once the selected clips move `dx` points as a train
    // that stops against the unselected clips and the lane's ends; nothing without a selection
    // or when the train cannot move.
    std::optional<double> trainStartX(float dx) const;
    // A clip: its clip view where the lane keeps one (the clip being trimmed shows unselected
    // under its trim copy), else a plain box.
    virtual void paintClip(YUpPainter& painter, int64_t index, const QRectF& frame, bool selected) const;
    // The translucent copy of a trim in progress, drawn over the clips; none in the base.
    virtual TLMediaView* trimCopy() const { return nullptr; }
    // The first selected clip view as it is drawn now; the base's empty picture without one.
    QImage selectedClipPicture() const;
    // A caller-owned copy of clip view `index` for a move; none in the base (the copy is then
    // drawn as the lane draws the clip).
    virtual std::unique_ptr<TLMediaView> copySelfViewAtIndex(int64_t index) const;
    // Starts the timed vertical scroll towards `target` (the visible area's y), unless one runs
    // or the view is already there; each tick aims at the target of the drag's kind.
    virtual void launchLaneScroll(double target, bool upward);
    virtual double scrollTargetFor(int32_t type) const;
    // The drop of a move over an exchange place: the selection goes just before the clip under
    // the pointer, just after the last clip, or to the pointer. False over a free place.
    bool exchangeAtDrop(QPointF point);
    // Where the selected clips stand once moved `dx` as a train (see trainStartX).
    std::vector<double> trainPositions(float dx) const;

private:
    struct TempDragView {
        int64_t index = 0;
        QRectF frame;
        std::unique_ptr<TLMediaView> view;
    };

    TLLaneKind kind_;
    int64_t trackIndex_ = 0;
    TLTimeLineView* tlView_ = nullptr;
    QRectF frame_;
    TLInsertView insertView_;
    // Clip starts and ends in seconds, sorted: the visible clips are found by binary search.
    std::vector<double> starts_;
    std::vector<double> ends_;
    mv::IndexSet selected_;
    mv::Observable* observered_ = nullptr;
    bool readyToDrag_ = false;
    bool readyToDragLeftBound_ = false;
    bool readyToDragRightBound_ = false;
    QPointF mouseDownPoint_;
    mutable std::optional<QImage> background_;
    mutable std::optional<QImage> forground_;
    std::vector<TempDragView> tempDragViews_;
    std::optional<QPointF> moveOrigin_;
    // The vertical auto-scroll: made on first use, on the main thread.
    std::unique_ptr<QTimer> scrollTimer_;
    int32_t scrollType_ = 0;
    double scrollDeltaY_ = 0.0;

    void createTempDraggedViewsForSelectedIndex(const mv::IndexSet& indexes);
    void updateTempDragViewsFrame(float dx);
    void timerToScroll();

    // Over a trim zone of a single selected clip that may be trimmed there (hover does not seek).
    bool overScalableTrimZone(QPointF point) const;
};
