#pragma once
// The preview's model-to-render translation: one video composer per effect object, one image
// object per photo cell (neighbours share the object of a shared cell, which then spans both
// composers' shares), one title composer per title and one sound record per sound item. Every
// object made here is registered with the model object it follows.
//
// It runs on the thread that changed the model, reads the model through its locked accessors
// and holds no lock of its own.

#include "KDEffectFacts.h"

#include <GFImage.h>
#include <GFSubtitleComposer.h>
#include <GFVideoComposer.h>
#include <GFVideoTrack.h>
#include <KDImage.h>
#include <KDTitle.h>
#include <KDVideoTrack.h>
#include <cstdint>
#include <tagAudioTrackObject.h>

class KDPreviewTranslation {
public:
    explicit KDPreviewTranslation(const KDEffectFacts& facts)
        : facts_(facts)
    {
    }

    // The composer type of an effect object: a movie clip of one image, one photo, or several.
    static int composerType(int64_t needImageCount, bool isMovie);

    // What a composer takes from its effect object: times, effect, type, image counts (the
    // catalogue's `actualNeedImageCount`) and a movie clip's own fields. The movie's sound goes
    // through the sound records, not the composer.
    static void describeComposer(GFVideoComposer& composer, const KDQuartzObject& object, int64_t actualNeedImageCount);
    // What a title composer takes from its title.
    static void describeTitleComposer(GFSubtitleComposer& composer, const KDTitle& title);

    // A new composer for effect object `index` of `model`, asked before the render track places
    // it at `index`. Its first photo object is the previous composer's last when the two share
    // the cell, its last the following composer's first likewise; a shared object grows by this
    // composer's share, except when the composer replaces one that already held it.
    GFVideoComposerPtr videoComposerAtIndex(const KDVideoTrack& model, const GFVideoTrack& render, int64_t index) const;

    // The photo object for slot `slot` of a composer already on the render track (a cell put
    // into or replaced in its effect object); nothing for a composer not on the track.
    GFObjectPtr videoComposerObjectAtIndex(
        const KDVideoTrack& model, const GFVideoTrack& render, const GFVideoComposer& composer, int64_t slot) const;

    // A new photo object for `cell` (which may be nothing: no path, no crop) over start..+duration.
    static GFImagePtr objectFromImage(const KDImagePtr& cell, double start, double duration);

    static GFSubtitleComposerPtr subtitleComposer(const KDTitlePtr& title);

    // The record from which a sound track makes its clip: a movie clip's sound, a sound clip, or
    // the silent placeholder (no path) of a plain effect object on the movie-sound track.
    static tagAudioTrackObject soundRecord(const KDObjectPtr& item);

private:
    // The composer that will follow the one being made at `index`: during an insertion the one
    // still at `index`, during a replacement the one at `index + 1`. Nothing when neither follows
    // the model's next object.
    static GFVideoComposerPtr followingComposer(const KDVideoTrack& model, const GFVideoTrack& render, int64_t index);
    // The composer that the one being made at `index` replaces, when it is a replacement.
    static GFVideoComposerPtr replacedComposer(const KDVideoTrack& model, const GFVideoTrack& render, int64_t index);

    const KDEffectFacts& facts_;
};
