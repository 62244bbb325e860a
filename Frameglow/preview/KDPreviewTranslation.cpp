/*
 * Builds the preview's composers, photo objects and sound records from the slideshow's model
 * objects. videoComposerAtIndex copies the plain fields, then fills the cells one by one, reusing
 * a neighbour's object where the model reports a shared picture and making a new one otherwise.
 * The render track lags behind the model during an edit, so followingComposer and replacedComposer
 * work out which step is under way by comparing observed objects. videoComposerObjectAtIndex makes
 * the same choice for one cell of a composer already placed.
 */
#include "KDPreviewTranslation.h"

#include <KDAudio.h>
#include <KDQuartzMovie.h>
#include <QColor>

namespace {

// The object shared with the previous composer, lengthened by this composer's share.
GFObjectPtr growAtEnd(GFObjectPtr shared, double slot)
{
    // The start stays put and the end moves: an image at 4 lasting 2, given a slot of 3, lasts 5
    // and ends at 9. An object that is not an image, or a null one, passes through unchanged.
    if (auto image = std::dynamic_pointer_cast<GFImage>(shared))
        image->setDuration(image->duration() + slot);
    return shared;
}

// The object shared with the following composer, started earlier and lengthened by this
// composer's share.
GFObjectPtr growAtStart(GFObjectPtr shared, double slot)
{
    if (auto image = std::dynamic_pointer_cast<GFImage>(shared)) {
        // Start and length change by the same amount so that the end stays fixed: an image at 10
        // lasting 2, given a slot of 3, runs from 7 for 5 and still ends at 12.
        image->setTrackStart(image->trackStart() - slot);
        image->setDuration(image->duration() + slot);
    }
    return shared;
}

double slotOf(const KDQuartzObject& object)
{
    // An object without cells gets a share of zero, which avoids dividing by zero.
    const int64_t cells = object.imageCount();
    return cells > 0 ? object.duration() / static_cast<double>(cells) : 0.0;
}

double slotStart(const KDQuartzObject& object, int64_t slot)
{
    const int64_t cells = object.imageCount();
    // An object at 10 lasting 6 with three cells starts its slots at 10, 12 and 14.
    return cells > 0 ? object.trackStart() + object.duration() * static_cast<double>(slot) / static_cast<double>(cells)
                     : object.trackStart();
}

} // namespace

int KDPreviewTranslation::composerType(int64_t needImageCount, bool isMovie)
{
    // The count decides before the movie flag: any count but one, zero included, gives the
    // several-photos type even for a movie.
    if (needImageCount != 1)
        return GFVideoComposer::kSeveralPhotosType;
    return isMovie ? GFVideoComposer::kMovieType : GFVideoComposer::kOnePhotoType;
}

void KDPreviewTranslation::describeComposer(GFVideoComposer& composer, const KDQuartzObject& object, int64_t actualNeedImageCount)
{
    const auto* movie = dynamic_cast<const KDQuartzMovie*>(&object);
    composer.setTrackStart(object.trackStart());
    composer.setDuration(object.duration());
    composer.setQuartzName(object.quartzName());
    composer.setQtzType(composerType(object.needImageCount(), movie != nullptr));
    composer.setNeedImageCount(object.needImageCount());
    composer.setActualNeedImageCount(actualNeedImageCount);
    composer.setBeginPosition(object.beginPosition());
    composer.setEndPosition(object.endPosition());
    composer.setInterpolation(object.interpolation());
    if (movie) {
        composer.setMovieLocation(movie->movieLocation());
        composer.setRealTrackStart(movie->realTrackStart());
        composer.setTrimStart(movie->trimStart());
        composer.setTrimStop(movie->trimStop());
        composer.setSubtitleIndex(movie->subtitleIndex());
        composer.setPluginSubtitle(movie->pluginSubtitle());
        composer.setRotation(static_cast<float>(movie->rotation()));
    }
}

void KDPreviewTranslation::describeTitleComposer(GFSubtitleComposer& composer, const KDTitle& title)
{
    composer.setTrackStart(title.trackStart());
    composer.setDuration(title.duration());
    composer.setTexts(title.textArray());
    // A title without a colour leaves the composer's own colour untouched.
    if (const auto colour = title.fontColor())
        composer.setFontColor(QColor::fromRgbF(static_cast<float>(colour->red), static_cast<float>(colour->green),
            static_cast<float>(colour->blue), static_cast<float>(colour->alpha)));
    composer.setFontName(title.fontName());
    composer.setFontSize(title.fontSize());
    composer.setQuartzName(title.quartzName());
    composer.setPosition(title.position());
}

GFVideoComposerPtr KDPreviewTranslation::videoComposerAtIndex(
    const KDVideoTrack& model, const GFVideoTrack& render, int64_t index) const
{
    auto composer = std::make_shared<GFVideoComposer>();
    // An index without an effect object yields a blank composer that observes nothing.
    const KDQuartzObjectPtr object = model.quartzObjectAtIndex(index);
    if (!object)
        return composer;
    describeComposer(*composer, *object, facts_.imageCountByName(object->quartzName()));

    const int64_t cells = object->imageCount();
    const double slot = slotOf(*object);
    // A replacement finds the composer it replaces still in place; that one's share of a shared
    // photo is already counted in the shared object, which is then taken as it is.
    const GFVideoComposerPtr replaced = replacedComposer(model, render, index);
    // The loop runs over the cells present, while the test for the last cell uses the needed
    // count. An object needing four cells but holding three stops at j = 2, so it does not look
    // for a shared cell with its next neighbour.
    for (int64_t j = 0; j < cells; ++j) {
        GFObjectPtr photo;
        // The previous neighbour is tested first, so a one-cell object sharing its picture with
        // both sides takes the previous composer's object.
        if (j == 0 && model.hasSameImageWithPrevQuartzObjectAtIndex(index)) {
            if (const auto previous = render.composerAtIndex(index - 1))
                photo = previous->lastObject();
            // Pointer identity tells whether the share is already counted. Inserting a composer
            // with a slot of 2 beside a photo lasting 3 makes it last 5; replacing a composer that
            // already held this photo leaves it at 5.
            if (photo && !(replaced && replaced->firstObject() == photo))
                photo = growAtEnd(std::move(photo), slot);
        } else if (j == composer->needImageCount() - 1 && model.hasSameImageWithNextQuartzObjectAtIndex(index)) {
            if (const auto next = followingComposer(model, render, index))
                photo = next->firstObject();
            if (photo && !(replaced && replaced->lastObject() == photo))
                photo = growAtStart(std::move(photo), slot);
        }
        // A neighbour without its object yet (it is being built) leaves the cell an object of its own.
        if (!photo)
            photo = objectFromImage(object->imageAtIndex(j), slotStart(*object, j), slot);
        composer->addObject(std::move(photo));
    }
    object->addObserver(composer.get());
    // This link is what followingComposer and replacedComposer compare later, so without it the
    // composer would not be recognised as standing for its model object.
    composer->setObservedObj(object);
    return composer;
}

GFVideoComposerPtr KDPreviewTranslation::followingComposer(
    const KDVideoTrack& model, const GFVideoTrack& render, int64_t index)
{
    const KDObjectPtr next = model.mediaAtIndex(index + 1);
    if (!next)
        return nullptr;
    // When inserting at 2, the old composer 2 has not moved yet and already follows the model's
    // object 3, so it is found at index. When replacing at 2, the next composer is at 3. Checking
    // the observed object rules out the composer being replaced.
    for (const int64_t at : { index, index + 1 }) {
        auto composer = render.composerAtIndex(at);
        if (composer && composer->observedObj() == next)
            return composer;
    }
    return nullptr;
}

GFVideoComposerPtr KDPreviewTranslation::replacedComposer(
    const KDVideoTrack& model, const GFVideoTrack& render, int64_t index)
{
    // An edit reports its removals, then its insertions, then its replacements: while the render
    // track is shorter than the model, the composer asked for is an insertion.
    if (render.countOfObjects() < model.countOfMedias())
        return nullptr;
    auto composer = render.composerAtIndex(index);
    return composer && composer->observedObj() != model.mediaAtIndex(index) ? composer : nullptr;
}

GFObjectPtr KDPreviewTranslation::videoComposerObjectAtIndex(
    const KDVideoTrack& model, const GFVideoTrack& render, const GFVideoComposer& composer, int64_t slot) const
{
    // This composer is already on the track, so its neighbours sit at index - 1 and index + 1
    // without the position search that a new composer needs.
    const int64_t index = render.indexOfObject(&composer);
    if (index == mv::kNotFound)
        return nullptr;
    const KDQuartzObjectPtr object = model.quartzObjectAtIndex(index);
    if (!object)
        return nullptr;
    const KDImagePtr cell = object->imageAtIndex(slot);
    const QString path = cell ? cell->path() : QString();
    const double slotLength = slotOf(*object);

    GFObjectPtr shared;
    bool atEnd = false;
    if (slot == 0 && model.hasSameImageWithPrevQuartzObjectAtIndex(index)) {
        if (const auto previous = render.composerAtIndex(index - 1))
            shared = previous->lastObject();
        atEnd = true;
    } else if (slot == composer.needImageCount() - 1 && model.hasSameImageWithNextQuartzObjectAtIndex(index)) {
        if (const auto next = render.composerAtIndex(index + 1))
            shared = next->firstObject();
    }
    // The neighbour may still hold the picture from before the edit, so its object is shared only
    // if the path matches this cell's; otherwise the cell gets its own object covering just its
    // slot.
    if (!shared || shared->path() != path)
        return objectFromImage(cell, slotStart(*object, slot), slotLength);
    return atEnd ? growAtEnd(std::move(shared), slotLength) : growAtStart(std::move(shared), slotLength);
}

GFImagePtr KDPreviewTranslation::objectFromImage(const KDImagePtr& cell, double start, double duration)
{
    // A null cell still gives an image with its time span, so the composer keeps one object per
    // slot; it just observes nothing.
    auto image = std::make_shared<GFImage>();
    image->setPath(cell ? cell->path() : QString());
    image->setTrackStart(start);
    image->setDuration(duration);
    image->setCropRect(cell ? cell->cropRect() : QRectF());
    if (cell) {
        cell->addObserver(image.get());
        image->setObservedObj(cell);
    }
    return image;
}

GFSubtitleComposerPtr KDPreviewTranslation::subtitleComposer(const KDTitlePtr& title)
{
    auto composer = std::make_shared<GFSubtitleComposer>();
    // A null title gives a blank composer that is not registered anywhere.
    if (!title)
        return composer;
    describeTitleComposer(*composer, *title);
    title->addObserver(composer.get());
    composer->setObservedObj(title);
    return composer;
}

tagAudioTrackObject KDPreviewTranslation::soundRecord(const KDObjectPtr& item)
{
    tagAudioTrackObject record;
    record.videoSource = item;
    // Only a movie clip replaces this -1; sound clips, placeholders and a null item keep it.
    record.soundIndex = -1;
    // The movie test comes before the general branch because a movie clip is an effect object too
    // and would otherwise become a silent placeholder.
    if (const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(item)) {
        record.path = movie->movieLocation();
        record.trackStart = movie->realTrackStart();
        record.start_time = movie->trimStart();
        record.stop_time = movie->trimStop();
        record.volume = movie->volume();
        record.isVideo = true;
        record.soundIndex = movie->soundIndex();
    } else if (const auto sound = std::dynamic_pointer_cast<KDAudio>(item)) {
        record.path = sound->file();
        record.trackStart = sound->trackStart();
        record.start_time = sound->soundStart();
        record.stop_time = sound->soundStop();
        record.volume = sound->volume();
    } else if (item) {
        // The silent placeholder keeps the movie-sound track in step with the effect objects.
        record.trackStart = item->trackStart();
        record.stop_time = item->duration();
    }
    return record;
}
