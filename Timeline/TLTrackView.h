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

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QDragMoveEvent;
class QDropEvent;
class TLMediaView;
class TLTimeLineView;
class TimelineDataSource;
class TimelineDelegate;
class YUpPainter;

enum class TLLaneKind { Video, Audio, Title };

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

    // The band, its clips in the visible x span and the insertion line (root coordinates).
    virtual void paint(YUpPainter& painter, const QRectF& visible) const;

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
    virtual void paintClip(YUpPainter& painter, int64_t index, const QRectF& frame, bool selected) const;

private:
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

    // Over a trim zone of a single selected clip that may be trimmed there (hover does not seek).
    bool overScalableTrimZone(QPointF point) const;

public:
    // Drag events of the root view over this lane (widget coordinates); a lane that takes no
    // drops refuses them.
    virtual void dragMoveEvent(QDragMoveEvent* event);
    virtual void dragLeaveEvent() { }
    virtual void dropEvent(QDropEvent* event);
};
