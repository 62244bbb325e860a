/*
 * Answers the lane's questions by arithmetic on the values passed in and keeps nothing between
 * calls. For a scroll, the step is asked for at the start and the keep-going test again on each
 * tick.
 */
#include "TLVideoLaneRules.h"

#include "TLMediaType.h"

#include <algorithm>
#include <limits>

namespace TLVideoLaneRules {

Qt::DropAction dropAction(DragOperation operation)
{
    switch (operation) {
    case DragOperation::Copy:
    case DragOperation::Private:
        return Qt::CopyAction;
    case DragOperation::Generic:
        return Qt::MoveAction;
    case DragOperation::None:
        break;
    }
    return Qt::IgnoreAction;
}

bool scrollsUp(int32_t kind)
{
    return TLLaneAcceptsMediaType(TLVideoTrackSupportMediaType, kind);
}

double scrollTargetY(int32_t kind, const ScrollFrame& frame)
{
    if (kind == TLMediaTypeSubtitle)
        return frame.titleHeight;
    // With a root of 1000, a visible part of 400 and a video lane of 150, music goes to 450, and
    // the video lane's own kinds to 600.
    if (kind == TLMediaTypeMusic)
        return frame.rootHeight - frame.visibleHeight - frame.videoHeight;
    return frame.rootHeight - frame.visibleHeight;
}

bool startsScroll(int32_t kind)
{
    return scrollsUp(kind) || kind == TLMediaTypeMusic || kind == TLMediaTypeSubtitle;
}

std::optional<double> scrollStep(bool up, double targetY, double visibleY)
{
    if (!keepsScrolling(up, targetY, visibleY))
        return std::nullopt;
    return (targetY - visibleY) / 10.0;
}

bool keepsScrolling(bool up, double targetY, double visibleY)
{
    return up ? targetY > visibleY : visibleY > targetY;
}

double scaledQuartzWidth(double w, double minWidth, const QuartzScale& scale)
{
    double maxWidth = std::numeric_limits<float>::max();
    // A count of zero becomes 1, which keeps the divisions below defined. A clip 300 wide with 3
    // photos beside a movie 80 wide, minimum 20, may grow to 3 x (100 + 80 - 20) = 480.
    const auto k = static_cast<double>(std::max<int64_t>(scale.imageCount, 1));
    if (scale.nextMovieWidth)
        maxWidth = k * (scale.clipWidth / k + *scale.nextMovieWidth - minWidth);
    if (scale.prevMovieWidth)
        maxWidth = std::min(maxWidth, k * (scale.clipWidth / k + *scale.prevMovieWidth - minWidth));
    // The upper limit is applied last, so it wins when it lies below the minimum.
    return std::min(std::max(w, minWidth), maxWidth);
}

SlotSelection reselectAfterMove(const std::vector<SlotClip>& clips, int64_t index, int64_t offset, int64_t count)
{
    SlotSelection result;
    const auto clipCount = static_cast<int64_t>(clips.size());
    if (index < 0 || index >= clipCount || offset < 0)
        return result;
    int64_t i = index;
    int64_t o = offset;
    int64_t left = count;
    result.clips.insert(i);
    while (left > 0) {
        const SlotClip& clip = clips[static_cast<size_t>(i)];
        if (o < clip.slotCount) {
            // With clips of 3 and 2 slots sharing a photo, two photos from (0, 2) take offset 2 of
            // clip 0, skip offset 0 of clip 1 and take its offset 1. The skip leaves the count
            // alone.
            if (o == 0 && clip.sharesPrevious) {
                if (clip.oneImage)
                    result.clips.erase(i);
            } else {
                result.offsets[i].insert(o);
                --left;
            }
            ++o;
            continue;
        }
        if (++i >= clipCount)
            break;
        o = 0;
        result.clips.insert(i);
    }
    // A clip that got no slot (one whose only photo was counted before) is not selected.
    for (auto it = result.clips.begin(); it != result.clips.end();) {
        if (!result.offsets.contains(*it))
            it = result.clips.erase(it);
        else
            ++it;
    }
    return result;
}

} // namespace TLVideoLaneRules
