/*
 * Answers the movie builder's questions by index from one slideshow, translating its objects into
 * composers, titles and sound clips. Titles and sounds are computed afresh for each call, but
 * video composers depend on order: previous_ and previousIndex_ remember the last one so that a
 * picture shared by neighbours stays one image object. The last audio track index stands for the
 * movie clips' own sound and runs parallel to the video track. Questions about effects go to the
 * Catalogue functions.
 */
#include "ExportDataSource.h"

#include "KDPreviewTranslation.h"

#include <GFImage.h>
#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <KDTitle.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>
#include <QuartzManager.h>

#include <QColor>
#include <QFileInfo>

ExportDataSource::Catalogue ExportDataSource::programCatalogue()
{
    return Catalogue {
        [](const QString& name) {
            // The effect catalogue is asked first, so a name known to both gives the effect's
            // path.
            const QString path = QuartzManager::effectQuartzResourceManager()->quartzPathByName(name);
            return path.isEmpty() ? QuartzManager::subtitleQuartzResourceManager()->quartzPathByName(name) : path;
        },
        [](const QString& name) { return QuartzManager::effectQuartzResourceManager()->isMotionEffect(name); },
        [](const QString& name) { return QuartzManager::effectQuartzResourceManager()->imageCountByName(name); },
        QuartzManager::kenburnsName(),
    };
}

// The slideshow must not be null, as the methods use it unchecked.
ExportDataSource::ExportDataSource(std::shared_ptr<KDSlideshow> slideshow, Catalogue catalogue)
    : slideshow_(std::move(slideshow))
    , catalogue_(std::move(catalogue))
{
}

int64_t ExportDataSource::renderComposerCountOfVideoTrack()
{
    return slideshow_->videoTrack()->quartzObjectCount();
}

std::shared_ptr<GFVideoComposer> ExportDataSource::renderVideoComposerAtIndex(int64_t index)
{
    const auto track = slideshow_->videoTrack();
    const KDQuartzObjectPtr object = track->quartzObjectAtIndex(index);
    auto composer = std::make_shared<GFVideoComposer>();
    // previous_ and previousIndex_ stay as they were, so the object after this gap fails the index
    // test below and starts with an image of its own.
    if (!object)
        return composer;
    KDPreviewTranslation::describeComposer(*composer, *object, catalogue_.imageCountByName(object->quartzName()));

    // Each cell gets an equal share of the object's time. Only the first cell can be the
    // previous object's last one: its image object then spans both shares.
    const int64_t cells = object->imageCount();
    const double duration = object->duration();
    // An object without cells gets a share of 0 instead of a division by zero; the loop then adds
    // nothing.
    const double share = cells > 0 ? duration / static_cast<double>(cells) : 0.0;
    for (int64_t j = 0; j < cells; ++j) {
        GFObjectPtr image;
        // The index test makes sure the remembered composer is the direct neighbour. If object 0
        // lasts 4 s with two cells and object 1 lasts 3 s with three, a shared picture has 2 s
        // from the first and gains 1 s, 3 s in all.
        if (j == 0 && previous_ && previousIndex_ == index - 1 && track->hasSameImageWithPrevQuartzObjectAtIndex(index))
            image = previous_->lastObject();
        if (image) {
            // The shared object belongs to the previous composer too, so that one sees the longer
            // duration as well. An object that is not a GFImage is shared unchanged.
            if (std::dynamic_pointer_cast<GFImage>(image))
                image->setDuration(image->duration() + share);
        } else {
            // Cells follow each other evenly: an object at 10 s lasting 6 s with three cells has
            // them start at 10, 12 and 14 s, for 2 s each.
            image = KDPreviewTranslation::objectFromImage(object->imageAtIndex(j), object->trackStart() + duration * static_cast<double>(j) / static_cast<double>(cells),
                                    share);
        }
        composer->addObject(std::move(image));
    }
    // Stored after the loop, which still needs the older composer. A one-cell object can pass the
    // same image on again, so a picture may span more than two objects.
    previous_ = composer;
    previousIndex_ = index;
    return composer;
}

int64_t ExportDataSource::renderCountOfTitleTracks()
{
    return slideshow_->countOfSubtitleTrack();
}

int64_t ExportDataSource::renderTitleCountOfTitleTrack(int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    // An index without a track counts as an empty track.
    return track ? track->countOfMedias() : 0;
}

std::shared_ptr<GFSubtitleComposer> ExportDataSource::renderTitleAtIndex(int64_t index, int64_t ofTrackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(ofTrackIndex);
    const auto title = track ? track->titleAtIndex(index) : nullptr;
    if (!title)
        return nullptr;
    auto composer = std::make_shared<GFSubtitleComposer>();
    KDPreviewTranslation::describeTitleComposer(*composer, *title);
    return composer;
}

int64_t ExportDataSource::renderCountOfAudioTracks()
{
    return slideshow_->countOfSoundTrack();
}

int64_t ExportDataSource::renderAudioCountOfAudioTrack(int64_t trackIndex)
{
    // The movie-sound track has one place per video object, movie or not, so its indices match
    // those of the video track.
    if (trackIndex == slideshow_->countOfSoundTrack() - 1)
        return slideshow_->videoTrack()->quartzObjectCount();
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    return track ? track->countOfMedias() : 0;
}

GFAudioPtr ExportDataSource::renderAudioAtIndex(int64_t index, int64_t ofTrackIndex)
{
    const auto videoTrack = slideshow_->videoTrack();
    if (ofTrackIndex == slideshow_->countOfSoundTrack() - 1) {
        const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(videoTrack->quartzObjectAtIndex(index));
        // A place whose object is not a movie has no sound.
        if (!movie)
            return nullptr;
        auto clip = std::make_shared<GFAudio>();
        clip->setPath(movie->movieLocation());
        clip->setStart_time(movie->trimStart());
        clip->setStop_time(movie->trimStop());
        clip->setTrackStart(movie->realTrackStart());
        clip->setVolume(movie->volume());
        clip->setSoundIndex(movie->soundIndex());
        clip->setIsVideo(true);
        return clip;
    }
    const auto track = slideshow_->audioTrackAtIndex(ofTrackIndex);
    const auto sound = track ? track->audioAtIndex(index) : nullptr;
    const double pictureEnd = videoTrack->duration();
    // A sound that starts at or after the end of the picture would not be heard and is left out.
    if (!sound || sound->trackStart() >= pictureEnd)
        return nullptr;
    auto clip = std::make_shared<GFAudio>();
    clip->setPath(sound->file());
    clip->setStart_time(sound->soundStart());
    // The sound ends with the picture.
    const bool outlastsPicture = sound->trackStart() + sound->duration() > pictureEnd;
    // With the picture ending at 60 s, a sound placed at 50 s for 20 s and starting 5 s into its
    // file would reach 70 s, so it stops at 5 + 10 = 15 s of the file.
    clip->setStop_time(outlastsPicture ? sound->soundStart() + (pictureEnd - sound->trackStart()) : sound->soundStop());
    clip->setTrackStart(sound->trackStart());
    clip->setVolume(sound->volume());
    clip->setIsVideo(false);
    // A sound file has no index to take from a movie, so -1 is set.
    clip->setSoundIndex(-1);
    return clip;
}

QString ExportDataSource::renderPathForComposer(const QString& quartzName)
{
    return catalogue_.pathByName(quartzName);
}

bool ExportDataSource::renderComposerIsKenburns(const QString& quartzName)
{
    return quartzName == catalogue_.kenburnsName;
}

bool ExportDataSource::renderComposerIsMotion(const QString& quartzName)
{
    return catalogue_.isMotionEffect(quartzName);
}

int64_t ExportDataSource::renderActualNeedImageCountOfTransition(const QString& quartzName)
{
    return catalogue_.imageCountByName(quartzName);
}
