#pragma once
// The video lane: one effect-object clip view per object of the model's video track, in the
// track's order. Neighbouring objects that show the same photo hold one slot view for it, so a
// shared slot is a single object across two or three clips. A place on the lane is
// (clip index, slot offset); a shared slot is always named through the earliest clip holding
// it, as that clip's last offset.

#include "TLTrackView.h"

#include <memory>
#include <vector>

class TLQuartzView;
class TLImageView;

class TLVideoTrackView : public TLTrackView {
public:
    TLVideoTrackView();
    ~TLVideoTrackView() override;

    // The media kinds the lane accepts: photo, movie and effect.
    static constexpr int32_t kSupportMediaType = 0x1101;

    TLQuartzView* quartzViewAtIndex(int64_t index) const;
    TLMediaView* clipViewAtIndex(int64_t index) const override;
    int64_t indexOfClipView(const TLMediaView* view) const override;
    std::pair<int64_t, int64_t> locateImageView(const TLMediaView* slot) const override;
    TLImageView* imageViewAtQuartzViewIndex(int64_t index, int64_t offset) const;

    // ---- following the track ----
    void insertSubviewAtIndex(int64_t index) override;
    void removeSubviewAtIndex(int64_t index) override;
    void replaceSubviewAtIndex(int64_t index);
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

private:
    std::vector<std::unique_ptr<TLQuartzView>> views_;

    std::unique_ptr<TLQuartzView> newQuartzViewAtIndex(int64_t index);
    void resizeQuartzViewAtIndex(int64_t index);
    // The slot `count` - 1 steps on from (index, offset), or where the photos run out;
    // (0, 0) when there is no slot at the start.
    std::pair<int64_t, int64_t> findLastSlot(int64_t index, int64_t offset, int64_t count) const;
    bool inRange(int64_t index) const { return index >= 0 && index < static_cast<int64_t>(views_.size()); }
};
