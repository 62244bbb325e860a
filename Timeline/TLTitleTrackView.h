#pragma once
// A title lane. Its clips are TLTitleViews made as the model track gains titles; dropped title
// templates land at the pointer's time, the selected titles move as a train, and a single
// title's ends are trimmed through a translucent copy: the left edge never passes the previous
// title's end, the right edge has no upper limit (later titles are pushed on).

#include "TLClipViewList.h"
#include "TLTitleView.h"
#include "TLTrackView.h"

#include <QStringList>

#include <memory>
#include <vector>

class TLTitleTrackView : public TLTrackView {
public:
    TLTitleTrackView();
    ~TLTitleTrackView() override;

    // The media types the lane accepts.
    static constexpr int32_t kSupportMediaType = 0x10000;

    TLMediaView* clipViewAtIndex(int64_t index) const override;
    int64_t indexOfClipView(const TLMediaView* view) const override;
    TLTitleView* titleViewAtIndex(int64_t index) const;

    void insertSubviewAtIndex(int64_t index) override;
    void removeSubviewAtIndex(int64_t index) override;
    // The title's start, length, lines and template, from the data source.
    void refreshSubviewAtIndex(int64_t index) override;
    void removeMediaAtIndex(int64_t index) override;
    void resizeAllSubViews() override;

    // Title templates (their names) dropped at root x: added at that time on this lane.
    void dropTitles(const QStringList& quartzNames, float x);

    // ---- drags over the lane ----
    // The first selected clip as it is drawn at the drag's start.
    QImage draggedImage() const override { return selectedClipPicture(); }
    int32_t supportMediaType() const override { return kSupportMediaType; }
    void moveSelectedMedias(const mv::IndexSet& indexes, double time) override;
    // A drop from outside: the dragged title templates land at the drop's time.
    bool performExternalDragOperation(const TLLaneDrag& drag) override;
    // The drop of an armed move: an exchange at the place under the pointer, else each selected
    // clip goes where its copy stands.
    bool performInternalDragOperation(const TLLaneDrag& drag) override;

    // The clip under the point gives the menu.
    std::unique_ptr<QMenu> menuForPoint(QPointF point) const override;

    void scaleLeftBound(QPointF point) override;
    void scaleRightBound(QPointF point) override;
    void updateForMouseDragged() override;
    bool isSubTitleBeDragged() const { return draggedScaleView_ != nullptr; }
    const TLTitleView* draggedScaleView() const { return draggedScaleView_.get(); }

protected:
    TLMediaView* trimCopy() const override { return draggedScaleView_.get(); }
    std::unique_ptr<TLMediaView> copySelfViewAtIndex(int64_t index) const override;

private:
    TLClipViewList<TLTitleView> views_;
    std::unique_ptr<TLTitleView> draggedScaleView_;

    TLTitleView* createDraggedView();
    // The title's lines, template name and icon, from the data source.
    void showTitle(TLTitleView& view, int64_t index) const;
    void reportTrim(bool rightEdge);
    void reportMove();
};
