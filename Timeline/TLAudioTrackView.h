#pragma once
// A sound lane: lane index 0 is the music lane, 1 and up hold recordings. Its clips are
// TLMusicViews made as the model track gains items; drops of sound files land at the pointer's
// time, the selected clips move as a train, and a single clip's ends are trimmed through a
// translucent copy held to the limits the data source gives.

#include "TLClipViewList.h"
#include "TLMusicView.h"
#include "TLTrackView.h"

#include <QStringList>

#include <memory>
#include <vector>

class TLAudioTrackView : public TLTrackView {
public:
    TLAudioTrackView();
    ~TLAudioTrackView() override;

    // The media types the lane accepts.
    static constexpr int32_t kSupportMediaType = 0x10;

    TLMediaView* clipViewAtIndex(int64_t index) const override;
    int64_t indexOfClipView(const TLMediaView* view) const override;
    TLMusicView* musicViewAtIndex(int64_t index) const;

    void insertSubviewAtIndex(int64_t index) override;
    void removeSubviewAtIndex(int64_t index) override;
    // The clip's start and length, from the data source.
    void refreshSubviewAtIndex(int64_t index) override;
    void removeMediaAtIndex(int64_t index) override;
    void resizeAllSubViews() override;

    // Sound files dropped at root x: added at that time on this lane.
    void dropMusics(const QStringList& paths, float x);

    // ---- drags over the lane ----
    // The first selected clip as it is drawn at the drag's start.
    QImage draggedImage() const override { return selectedClipPicture(); }
    int32_t supportMediaType() const override { return kSupportMediaType; }
    void moveSelectedMedias(const mv::IndexSet& indexes, double time) override;
    // A drop from outside: the dragged sound files land at the drop's time.
    bool performExternalDragOperation(const TLLaneDrag& drag) override;
    // The drop of an armed move: an exchange at the place under the pointer, else each selected
    // clip goes where its copy stands.
    bool performInternalDragOperation(const TLLaneDrag& drag) override;

    // The clip under the point gives the menu.
    std::unique_ptr<QMenu> menuForPoint(QPointF point) const override;

    // A double click on a clip edits it.
    bool mouseDoubleClicked(QPointF point) override;

    // ---- the recording placeholder ----
    // A clip at the play-head that grows while a recording runs: "Recording" with one to three
    // dots in turn, red; it widens the timeline when it passes its end.
    void addAudioRecordTemporaryView();
    void updateAudioRecordTemporaryView(double seconds);
    void removeAudioRecordTemporaryView();
    const TLMusicView* recordingView() const { return recordingView_.get(); }

    void scaleLeftBound(QPointF point) override;
    void scaleRightBound(QPointF point) override;
    void updateForMouseDragged() override;
    bool isAudioBeDragged() const { return draggedScaleView_ != nullptr; }
    const TLMusicView* draggedScaleView() const { return draggedScaleView_.get(); }

    // The lane, then the recording placeholder.
    void paint(YUpPainter& painter, const QRectF& visible) const override;

protected:
    TLMediaView* trimCopy() const override { return draggedScaleView_.get(); }
    std::unique_ptr<TLMediaView> copySelfViewAtIndex(int64_t index) const override;

private:
    TLClipViewList<TLMusicView> views_;
    std::unique_ptr<TLMusicView> draggedScaleView_;
    std::unique_ptr<TLMusicView> recordingView_;

    TLMusicView* createDraggedView();
    void destroyDraggedView();
    void reportTrim(bool rightEdge);
    void reportMove();
    // The icon path and text colour of this lane's clips.
    void styleClipView(TLMusicView& view) const;
};
