#pragma once
// What the timeline asks of the application. The timeline holds no model object: every count,
// time, name, path and picture it shows comes through here, and the answers are trusted as they
// come. Questions the application need not answer have a default that means "not answered"
// (an empty optional, a null picture, an empty path), and the timeline then does what it does
// without an answer; the others are pure.
//
// Indexes: an effect index is an effect object's place in the video track, an offset a photo
// slot within it (mv::kNotFound: the object as a whole), a track index a sound or title track's
// place, a media index an item's place in its track; times are seconds on the timeline.
// Questions arrive on the main thread, except the ones asked while following the model (times
// of clips, facts of new sound and title clips, foreground paths of titles), which arrive on the
// thread that changed the model.

#include "TLDragDescription.h"
#include "TimelineTypes.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QMimeData;
class TLMediaView;

class TimelineDataSource {
public:
    virtual ~TimelineDataSource() = default;

    // ---- counts and layout (frames in root coordinates, y up) ----------------------------
    // Not answered: one sound lane and one title lane.
    virtual std::optional<int64_t> timelineCountOfAudioTrack() { return std::nullopt; }
    virtual std::optional<int64_t> timelineCountOfTitleTrack() { return std::nullopt; }
    // Not answered: the lane keeps its frame.
    virtual std::optional<QRectF> timelineFrameForRulerView() { return std::nullopt; }
    virtual std::optional<QRectF> timelineFrameForAudioTrackViewAtIndex(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    // The video lane's and the first title lane's frames also bound the vertical auto-scroll.
    virtual QRectF timelineFrameForVideoTrackView() = 0;
    virtual QRectF timelineFrameForTitleTrackViewAtIndex(int64_t trackIndex) = 0;
    // The effect band of the video lane.
    virtual QRectF timelineFrameForEffectTrackView() = 0;
    // The slideshow's length: the root view's width follows it.
    virtual double timelineDuration() = 0;
    // The number of photo cells of the video track (the storyboard grid).
    virtual int64_t timelineImageCount() = 0;

    // ---- skin pictures and icons (a null picture or an empty path draws nothing) ------------
    virtual QImage timelineRulerBackgroundImage() { return {}; }
    // Not answered: the play-head is 2 wide and filled with the settings' slider colour; once
    // answered, the highlighted line is asked too.
    virtual std::optional<QImage> timelineImageForSliderLine() { return std::nullopt; }
    virtual QImage timelineImageForSelectedSliderLine() { return {}; }
    virtual QImage timelineVideoTrackBackgroundImage() { return {}; }
    virtual QImage timelineMusicTrackBackgroundImage() { return {}; }
    virtual QImage timelineTitleTrackBackgroundImage() { return {}; }
    virtual QImage timelineVideoTrackForegroundImage() { return {}; }
    virtual QImage timelineMusicTrackForegroundImage() { return {}; }
    virtual QImage timelineTitleTrackForegroundImage() { return {}; }
    virtual QImage timelineNormalMediaBackground() { return {}; }
    virtual QImage timelineSelectedMediaBackground() { return {}; }
    virtual QImage timelineNormalImageBackground() { return {}; }
    virtual QImage timelineSelectedImageBackground() { return {}; }
    // Per sound or title track; not answered: the clip base's background.
    virtual std::optional<QImage> timelineNormalMusicBackground(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    virtual std::optional<QImage> timelineSelectedMusicBackground(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    virtual std::optional<QImage> timelineNormalTitleBackground(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    virtual std::optional<QImage> timelineSelectedTitleBackground(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    // Effect objects by kind: one photo a motion (a movie clip: movie), two a transition, more
    // a theme; not answered: none, or for the transition pair the clip base's background.
    virtual std::optional<QImage> timelineImageForMotionBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForSelectedMotionBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForTransitionBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForSelectedTransitionBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForThemesBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForSelectedThemesBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForMovieBackground() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForSelectedMovieBackground() { return std::nullopt; }
    // Editing buttons; not answered: the clip base's button picture.
    virtual std::optional<QImage> timelineImageForImageSettingButton() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForEffectSettingButton() { return std::nullopt; }
    virtual std::optional<QImage> timelineImageForMusicSettingButton(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    virtual std::optional<QImage> timelineImageForSubtitleSettingButton(int64_t trackIndex)
    {
        (void)trackIndex;
        return std::nullopt;
    }
    // Foreground icons of new clip views; `imageCount` is the effect object's photo count.
    virtual QString timelineForgroundPathForQuartzView(int64_t imageCount)
    {
        (void)imageCount;
        return {};
    }
    virtual QString timelineForgroundPathForMusicView() { return {}; }
    virtual QString timelineForgroundPathForSoundView() { return {}; }
    virtual QString timelineForgroundPathForTitleView() { return {}; }

    // ---- effect objects ---------------------------------------------------------------------
    // Start and duration of object `atIndex`; zeros when there is none.
    virtual TLTimeRange timelineQuartzObjectTrackStart(int64_t atIndex) = 0;
    virtual QString timelineQuartzNameAtVideoTrackIndex(int64_t index) = 0;
    // The photo count a composition needs.
    virtual int64_t timelineNeedImageCountForQuartz(const QString& quartzName) = 0;
    // The catalogue's thumbnail of a composition or title template.
    virtual QString timelineImagePathFromQuartzName(const QString& quartzName) = 0;
    // The photo paths of object `atIndex`, one per slot that holds a photo, in slot order.
    virtual QStringList timelineImagesOfQuartzAtIndex(int64_t atIndex) = 0;
    virtual int64_t timelineNeedImageCountOfQuartzAtIndex(int64_t atIndex) = 0;
    virtual int64_t timelineActualImageCountOfQuartzAtIndex(int64_t atIndex) = 0;
    // Whether object `atIndex` shares its first (last) photo cell with the previous (next)
    // object; the "Two" forms: with both a one-photo neighbour and the object beyond it.
    virtual bool timelineHasSameImageWithPrevQuartzObjectAtIndex(int64_t atIndex) = 0;
    virtual bool timelineHasSameImageWithNextQuartzObjectAtIndex(int64_t atIndex) = 0;
    virtual bool timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t atIndex) = 0;
    virtual bool timelineHasSameImageWithNextTwoQuartzObjectAtIndex(int64_t atIndex) = 0;
    // The shortest duration a clip may be scaled to.
    virtual double timelineQuartzViewMinTime() = 0;
    // Whether object `atIndex` is a movie clip.
    virtual bool timelineIsVideoAtIndex(int64_t atIndex) = 0;
    // Whether slot `offset` of object `index` stands for a movie to edit; `actualIndex` (may be
    // null) then receives the effect index of that movie.
    virtual bool timelineIsVideoAtIndex(int64_t index, int64_t offset, int64_t* actualIndex) = 0;
    // NO forbids deleting a single selected effect object of two or more photos.
    virtual bool timelineEffectRemovedAble() = 0;
    // NO refuses movies dragged over the video lane; not answered: taken.
    virtual std::optional<bool> timelineSupportVideoImport() { return std::nullopt; }
    // The storyboard grid's checks of files it adds and of its cells.
    virtual bool timelineIsImageFile(const QString& path) = 0;
    virtual bool timelineIsVideoFile(const QString& path) = 0;
    virtual bool timelineHasTransitionAtImageIndex(int64_t imageIndex) = 0;
    virtual bool timelineHasMotionAtQuartzIndex(int64_t quartzIndex) = 0;
    virtual int64_t timelineVideoTrackHitTestAtTime(double time) = 0;

    // ---- sound clips and titles (index: the item's place in track `trackIndex`) -------------
    virtual TLTimeRange timelineAudioTrackStart(int64_t atIndex, int64_t trackIndex) = 0;
    // Nothing when the item does not exist. `forView` is the clip view being made, which the
    // application may hand a waveform later.
    virtual std::optional<TLMusicInfo> timelineGetMusicInfoFromIndex(int64_t index, int64_t trackIndex,
                                                                     TLMediaView* forView)
        = 0;
    // Where the left (right) edge of a sound clip may be trimmed to.
    virtual TLZone timelineAudioScaleLeftZone(int64_t index, int64_t trackIndex) = 0;
    virtual TLZone timelineAudioScaleRightZone(int64_t index, int64_t trackIndex) = 0;
    virtual std::optional<TLTimeRange> timelineTitleTrackStart(int64_t atIndex, int64_t trackIndex) = 0;
    virtual std::optional<TLTitleInfo> timelineGetTitleInfoFromIndex(int64_t index, int64_t trackIndex) = 0;
    // The title's text lines: the main text, then the sub-text.
    virtual QStringList timelineGetTitleArrayAtTrackIndex(int64_t index, int64_t trackIndex) = 0;
    // Where either edge of a title may be trimmed to.
    virtual TLZone timelineTitleTrackStartMin(int64_t atIndex, int64_t trackIndex) = 0;
    // The end of the title at `atIndex` (the one before the trimmed title; -1 for none): the
    // trimmed title's left edge stays at or after it.
    virtual double timelinePreTitleTrackStartMin(int64_t atIndex, int64_t trackIndex) = 0;

    // ---- state and drags --------------------------------------------------------------------
    // YES while the preview plays: the timeline then refuses edits and turns clicks into seeks.
    virtual bool timelineIsRunning() = 0;
    // Describes what is being dragged (see TLDescribePasteboard); asked at every drag event.
    virtual TLDragDescription timelineDraggingMediaFilesInPasteboard(const QMimeData* pasteboard) = 0;
};
