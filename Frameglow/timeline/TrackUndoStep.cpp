/*
 * Undo keeps a copy of a track and later writes it back into the live track, which is looked up
 * again by the copy's type and index. Restoring first registers the current state, so each restore
 * can itself be reversed.
 */
#include "TrackUndoStep.h"

#include <KDEditScope.h>

KDTrackPtr TrackUndoStep::liveTrack(const KDSlideshow& slideshow, const KDTrack& saved, int64_t trackIndex)
{
    if (dynamic_cast<const KDVideoTrack*>(&saved))
        return slideshow.videoTrack();
    if (dynamic_cast<const KDAudioTrack*>(&saved))
        return slideshow.audioTrackAtIndex(trackIndex);
    if (dynamic_cast<const KDTitleTrack*>(&saved))
        return slideshow.titleTrackAtIndex(trackIndex);
    return nullptr;
}

void TrackUndoStep::registerCopyOf(const Context& context, const KDTrack& live, int64_t trackIndex)
{
    registerSaved(context, live.copy(), trackIndex);
}

void TrackUndoStep::registerSaved(const Context& context, KDTrackPtr saved, int64_t trackIndex)
{
    if (!context.undoManager || !saved)
        return;
    context.undoManager->registerUndo(
        context.target, [context, saved = std::move(saved), trackIndex] { restore(context, saved, trackIndex); });
}

void TrackUndoStep::restore(const Context& context, const KDTrackPtr& saved, int64_t trackIndex)
{
    const KDTrackPtr live = context.slideshow ? liveTrack(*context.slideshow, *saved, trackIndex) : nullptr;
    if (!live)
        return;
    // Must come before the write below, or the new step would hold the restored content and the
    // current one would be lost.
    registerCopyOf(context, *live, trackIndex);
    {
        // The edit scope ends before the restored callback runs.
        KDEditScope edit;
        live->copyFromSource(*saved);
    }
    if (context.restored)
        context.restored();
}
