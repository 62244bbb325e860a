#pragma once
// The video lane: one effect-object clip view per object of the model's video track, in the
// track's order. Neighbouring objects that show the same photo hold one slot view for it, so a
// shared slot is a single object across two or three clips. A place on the lane is
// (clip index, slot offset); a shared slot is always named through the earliest clip holding
// it, as that clip's last offset.

#include "TLImageView.h"
#include "TLTrackView.h"
#include "TLVideoLaneRules.h"

#include <QHash>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QMimeData;
class TLQuartzView;
struct TLDragDescription;

class TLVideoTrackView : public TLTrackView {
public:
    TLVideoTrackView();
    ~TLVideoTrackView() override;

    // The media kinds the lane accepts: photo, movie and effect.
    static constexpr int32_t kSupportMediaType = 0x1101;

    TLQuartzView* quartzViewAtIndex(int64_t index) const;
    TLMediaView* clipViewAtIndex(int64_t index) const override;
    // The object's time, from the data source, for the clip and its photos.
    void refreshSubviewAtIndex(int64_t index) override;
    // The photo slot view at an offset, else the effect object's clip view.
    TLMediaView* mediaViewAt(int64_t index, int64_t offset) const override;
    int64_t indexOfClipView(const TLMediaView* view) const override;
    std::pair<int64_t, int64_t> locateImageView(const TLMediaView* slot) const override;
    TLImageView* imageViewAtQuartzViewIndex(int64_t index, int64_t offset) const;

    // ---- following the track ----
    void insertSubviewAtIndex(int64_t index) override;
    void removeSubviewAtIndex(int64_t index) override;
    void replaceSubviewAtIndex(int64_t index);
    // Every clip takes its time and frame from the data source again.
    void resizeAllSubViews() override;
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

    // ---- the lane's own answers on shared slots (NO out of range) ----
    bool hasSameImageWithPrevQuartzObjectAtIndex(int64_t index) const;
    bool hasSameImageWithNextQuartzObjectAtIndex(int64_t index) const;
    bool hasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t index) const;
    bool hasSameImageWithNextTwoQuartzObjectAtIndex(int64_t index) const;

    // ---- hit tests (root coordinates) ----
    // The slot under the point inside clip `index`: its offset, or the slot count at or past
    // the clip's right edge; kNotFound when the clip is out of range.
    int64_t imageOffsetOfQuartzViewAtIndex(int64_t index, QPointF point) const;
    int64_t offsetOfViewAtIndex(int64_t index, QPointF point) const override;
    // Where a photo dropped or moved at the point goes: a shared slot in terms of the earlier
    // clip, (clip count, 0) past the end.
    int64_t insertIndexAtPoint(QPointF point) const;
    int64_t insertOffsetAtPoint(QPointF point) const;

    // ---- walking the slots ----
    // Advances (index, offset) to the next distinct photo slot; false leaves it as it was.
    bool existNextImageViewForQuartzIndex(int64_t& index, int64_t& offset) const;

    // ---- selection ----
    void selectIndex(int64_t index, int64_t offset) override;
    void selectAllSubViews() override;
    void hightlightIndex(int64_t index, int64_t offset);
    void unHightlightIndex(int64_t index) override;
    void hightlightAllSelected();
    bool isSameImageViewSelectedAtIndex(int64_t index, int64_t offset) const;
    bool containIndex(int64_t index, int64_t offset) const;
    bool isSingleQuartzViewSelected() const;
    // 1 for a clip selected as a whole, else the number of selected slots.
    int64_t selectedSlotCount() const;

    // ---- effect drops ----
    // Whether the effect may be dropped at the point: a transition needs two photos not yet
    // joined, a motion a photo without one (never a movie), a theme a span holding no movie.
    bool canQuartzDropAtPoint(const QString& quartzName, QPointF point) const;
    // Sends the one request the drop makes: replace, Ken Burns, insert a transition or a
    // motion, or merge the span a theme covers.
    void applyQuartzToPoint(const QString& quartzName, QPointF point);

    // ---- deleting ----
    // Removes the selected slots and objects, highest clip first, under the progress sheet.
    void deleteSelectedViews() override;
    void removeMediaAtIndex(int64_t index) override;

    // ---- drags from outside: photos, movies, effects ----
    using DragOperation = TLVideoLaneRules::DragOperation;
    // Feedback for every move of a drag from outside: the insertion line for photos and movies,
    // the outline of what an effect would cover; the answer says whether the place takes it.
    DragOperation mediaDraggingUpdated(const TLDragDescription& drag, QPointF point);
    // Hides the insertion line and the outline.
    void draggingExited() override;
    bool prepareForMediaDrop(const TLDragDescription& drag, QPointF point);
    bool performMediaDrop(const TLDragDescription& drag, QPointF point);
    // Whether a movie may go where the point is: past the end after a complete clip, on a motion
    // or transition, or on the last photo of a theme that has its photos.
    bool canVideodropAtPoint(QPointF point) const;
    // Adds dropped photos and movies on a worker of their own, at the place computed here from
    // the point; the worker only talks to the delegate.
    void dropMedias(const QStringList& paths, QPointF point);
    // Waits for the workers of earlier drops (each answered on the main thread while it runs).
    void waitForDrops();
    // An effect dropped at the point, or, with `all`, applied to every object.
    void dropQuartz(const QString& quartzName, QPointF point, bool all);
    // The rectangle from slot (index, offset) across `count` photo slots; empty when there is
    // no slot there.
    QRectF frameBeginFromQuartzViewIndex(int64_t index, int64_t offset, int64_t count) const;

    // ---- moves inside the lane ----
    // Feedback for a move of the selection; always generic.
    DragOperation moveDraggingUpdated(QPointF point);
    bool prepareForMoveDrop(QPointF point) const;
    bool performMoveDrop(QPointF point);
    // Whether effect object `from` may move to the clip under the point (or past the end).
    bool canQuartzViewDropAtPoint(int64_t from, QPointF point) const;
    void dragQuartzView(int64_t from, QPointF point);
    // Whether the selected photos would move when dropped at the point.
    bool canExchangeImageAtPoint(QPointF point) const;
    void dropSelectedImagesAtPoint(QPointF point);
    void moveSelectedImagesToIndex(int64_t index, int64_t offset);
    // Thumbnails by photo path, kept while photos move so that rebuilt slots need not load them.
    const QHash<QString, QImage>* movingimagesDictionary() const { return movingImages_.get(); }

    // ---- feedback ----
    const TLPromptView& promptView() const { return promptView_; }
    void movePrompView(const QRectF& rect);
    void disappearMutiSelectView();
    void updateInsertViewPositionForImage(float x);
    void updateInsertViewPositionForQuartzView(float x);

    // ---- selection the base asks about ----
    // One clip selected, with at most one photo slot.
    bool isSingleSlotSelected() const;
    bool singleSelectedIsVideo() const override;
    QRectF selectedViewFrameAtIndex(int64_t index) const override;
    bool allowDragged() const override;
    bool leftBoundScaleAble() const override { return false; }
    bool rightBoundScaleAble() const override;
    // Shift-click: the range from the remembered place to (index, offset), or the place alone
    // when nothing is selected (it is then remembered).
    void shitSelectIndex(int64_t index, int64_t offset, int64_t& memIndex, int64_t& memOffset);
    void shiftAddSelectIndex(int64_t fromIndex, int64_t fromOffset, int64_t toIndex, int64_t toOffset);
    void mouseDown(QPointF point, bool commandKey, bool shiftKey, int clickCount = 1) override;

    // ---- scaling by the right bound ----
    void scaleRightBound(QPointF point) override;
    void updateForMouseDragged() override;
    bool isQuartzViewBeScaled() const;
    bool isLastImageViewBeScaled() const;

    // ---- vertical auto-scroll while dragging ----
    bool isAutoScrolling() const { return scrollTimer_.isActive(); }
    void stopAutoScroll() { scrollTimer_.stop(); }

    // ---- the lane API the root view drives ----
    // A drag from outside answers by what the pasteboard describes; a move of this lane by the
    // selection it moves.
    Qt::DropAction externalDraggingUpdated(const TLLaneDrag& drag) override;
    Qt::DropAction internalDraggingUpdated(const TLLaneDrag& drag) override;
    bool prepareForExternalDragOperation(const TLLaneDrag& drag) override;
    bool prepareForInternalDragOperation(const TLLaneDrag& drag) override;
    bool performExternalDragOperation(const TLLaneDrag& drag) override;
    bool performInternalDragOperation(const TLLaneDrag& drag) override;
    // Besides the base's clean-up, the outline of what a drop would cover goes.
    void concludeDragOperation() override;
    void draggedImageEnded() override;
    // The picture a move drags: that of the first selected clip.
    QImage draggedImage() const override;
    // Clip `index`'s drag picture: its selected photo; else its own icon where the lane gives
    // clips one; else its selected background.
    QImage draggedImageAtIndex(int64_t index) const;

    void paint(YUpPainter& painter, const QRectF& visible) const override;

protected:
    void paintClip(YUpPainter& painter, int64_t index, const QRectF& frame, bool selected) const override;

private:
    std::vector<std::unique_ptr<TLQuartzView>> views_;
    TLPromptView promptView_;
    std::unique_ptr<QHash<QString, QImage>> movingImages_;
    int64_t anchorIndex_ = mv::kNotFound;
    int64_t anchorOffset_ = mv::kNotFound;
    // Kind of the last drag from outside, which steers the auto-scroll.
    int32_t scrollType_ = 0;
    double scrollDelta_ = 0.0;
    QTimer scrollTimer_;
    // Workers adding dropped files, and whether each has finished.
    struct DropWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex workersMutex_;
    std::vector<DropWorker> workers_;

    void updateImageInsertingState(QPointF point);
    void updateDropDragStateAtPoint(QPointF point, const QString& quartzName);
    void updateQuartzViewExhangeState(QPointF point);
    void updateImageExchangeState(QPointF point);
    void backupImges(int64_t destination);
    void clearBackupImages() { movingImages_.reset(); }
    void updateSelectedStateAfterMoving(int64_t index, int64_t offset, int64_t imageCount);
    TLImageView* nextImageViewAt(int64_t index, int64_t offset) const;
    // The selected photo offsets of a clip; none for a clip without a view.
    const mv::IndexSet& selectedOffsetsAt(int64_t index) const;
    // Whether the photo (or, for kNotFound, the clip as a whole) is selected already.
    bool isPlaceSelected(int64_t index, int64_t offset) const;
    // The slot an effect drop starts from (transitions start on an unjoined photo boundary).
    std::pair<int64_t, int64_t> transitionStart(int64_t index, int64_t offset) const;
    // Whether the moved effect object is a motion on a photo it shares with a neighbour.
    bool isAttachedMotion(int64_t index) const;
    void updatePromptViewForQuartzViewRightBoundScalingToPoint(QPointF point);
    void updatePromptViewForImageViewRightBoundScalingToPoint(QPointF point);
    void updateForQuartzViewScaled();
    void updateForImageViewScaled();
    void startAutoScroll(bool up, double targetY);
    void timerToScroll();
    // Whether the data source is there and the timeline takes drops now.
    bool takesDrops() const;
    // What the pasteboard of a drag from outside holds; nothing without a data source.
    TLDragDescription describe(const QMimeData* pasteboard) const;

    std::unique_ptr<TLQuartzView> newQuartzViewAtIndex(int64_t index);
    void resizeQuartzViewAtIndex(int64_t index);
    // The slot `count` - 1 steps on from (index, offset), or where the photos run out;
    // (0, 0) when there is no slot at the start.
    std::pair<int64_t, int64_t> findLastSlot(int64_t index, int64_t offset, int64_t count) const;
    bool inRange(int64_t index) const { return index >= 0 && index < static_cast<int64_t>(views_.size()); }
};
