/*
 * Builds and edits a track of photos, movies, transitions and themes, in which neighbours are
 * joined by holding the same picture cell: a photo A, a transition (A, B) and a photo B hold two
 * cells between them. Appending and inserting keep those shared cells and the movies' left and
 * right ties in step, while restyling, deleting, moving and dragging are handed to helper classes
 * working on this track. Many edits end in finishEdit, which splits unfilled themes, fits movie
 * lengths to their transitions and then lays the objects end to end. The number of cells is kept
 * apart from the list, under a lock of its own.
 */
#include "KDVideoTrack.h"

#include "EffectApplying.h"
#include "EffectDrag.h"
#include "JYConfig.h"
#include "ModelServices.h"
#include "StoryboardDeletion.h"
#include "StoryboardMove.h"

#include <Log.h>
#include <ProcessRandom.h>
#include <QFileInfo>
#include <QuartzManager.h>
#include <algorithm>
#include <map>
#include <cmath>
#include <ctime>
#include <mutex>
#include <set>

namespace {

double endOf(const KDObject& item)
{
    return item.trackStart() + item.duration();
}

QString pickFrom(const QStringList& names)
{
    // The early return also keeps the remainder below from dividing by zero.
    if (names.isEmpty())
        return {};
    return names.at(processRandom() % static_cast<int>(names.size()));
}

// A stream of the codec layer's list as an index: the entry itself when it is a number, else its
// place in the list.
// The file's first stream of a kind (its own stream number), -1 when it has none.
qint64 firstStreamIndex(const QList<qint64>& indexes, const QStringList& names)
{
    // Stream numbers {3, 5} give 3. With names but no numbers the answer is place 0, and with
    // neither it is -1.
    if (!indexes.isEmpty())
        return indexes.first();
    return names.isEmpty() ? -1 : 0;
}

} // namespace

KDVideoTrack::KDVideoTrack()
{
    // Once per process: tracks made in the same second must not repeat each other's draws.
    static std::once_flag seeded;
    std::call_once(seeded, [] { seedProcessRandom(static_cast<unsigned>(std::time(nullptr))); });
}

// This constructor leaves out the seeding; the tag argument only selects it.
KDVideoTrack::KDVideoTrack(FromArchive) { }

std::shared_ptr<KDTrack> KDVideoTrack::makeEmpty() const
{
    return std::make_shared<KDVideoTrack>();
}

std::shared_ptr<KDTrack> KDVideoTrack::copy() const
{
    // Deep: the copy's objects hold copies of the cells, a cell shared by neighbours copied once
    // and shared by their copies, so that later changes to the live cells leave the copy as it was.
    std::map<const KDImage*, KDImagePtr> cellCopies;
    std::vector<KDObjectPtr> objects;
    for (const auto& item : medias()) {
        auto object = std::static_pointer_cast<KDQuartzObject>(item->copy());
        std::vector<KDImagePtr> cells;
        for (const auto& cell : object->images()) {
            // Looking a cell up creates an empty entry the first time, so a null pointer here
            // means "not copied yet". Cells are told apart by address, which needs item->copy() to
            // pass on the same cell pointers. Photo A, transition (A, B) and photo B thus hold
            // four pointers but lead to two copies.
            KDImagePtr& copied = cellCopies[cell.get()];
            if (!copied)
                copied = std::static_pointer_cast<KDImage>(cell->copy());
            cells.push_back(copied);
        }
        object->setImages(std::move(cells));
        objects.push_back(std::move(object));
    }
    auto track = std::make_shared<KDVideoTrack>();
    track->setMedias(std::move(objects));
    // setMedias knows nothing of cells, so the count has to be carried over by hand.
    track->setImageCellCount(imageCellCount());
    return track;
}

void KDVideoTrack::copyFromSource(const KDTrack& source)
{
    KDEditScope edit;
    // The remembered movies belong to the list that is about to go, so they are dropped with it.
    deletedMovieArray_.clear();
    movieThumbnails_.reset();
    KDTrack::copyFromSource(source);
    // The base method calls the virtual clearAll, which sets the count to 0, so the source's count
    // can only be taken over afterwards. A source that is no video track leaves it at 0.
    if (const auto* video = dynamic_cast<const KDVideoTrack*>(&source))
        setImageCellCount(video->imageCellCount());
}

void KDVideoTrack::clearAll()
{
    KDEditScope edit;
    deletedMovieArray_.clear();
    movieThumbnails_.reset();
    KDTrack::clearAll();
    setImageCellCount(0);
}

int64_t KDVideoTrack::imageCellCount() const
{
    std::lock_guard lock(countMutex_);
    return imageCellCount_;
}

void KDVideoTrack::setImageCellCount(int64_t count)
{
    std::lock_guard lock(countMutex_);
    imageCellCount_ = count;
}

KDQuartzMoviePtr KDVideoTrack::movieAt(int64_t index) const
{
    return std::dynamic_pointer_cast<KDQuartzMovie>(at(index));
}

// ---- queries --------------------------------------------------------------------------------

KDQuartzObjectPtr KDVideoTrack::quartzObjectAtIndex(int64_t index) const
{
    // The cast is unchecked: every item put on this track must be a KDQuartzObject. An index
    // outside the list gives null, which the cast keeps.
    return std::static_pointer_cast<KDQuartzObject>(mediaAtIndex(index));
}

int64_t KDVideoTrack::quartzObjectIndexAtTime(double seconds) const
{
    return mediaIndexAtTime(seconds);
}

bool KDVideoTrack::hasSameImageWithPrevQuartzObjectAtIndex(int64_t index) const
{
    if (index <= 0)
        return false;
    const auto object = quartzObjectAtIndex(index);
    const auto previous = quartzObjectAtIndex(index - 1);
    // The previous object must have all its cells, because until then its last cell is not the one
    // in its final place.
    if (!object || !previous || object->imageCount() == 0 || !previous->hasEnoughImages())
        return false;
    // Two one-photo neighbours never count as joined, even when they hold the same cell; at least
    // one side has to be a transition or theme.
    if (object->needImageCount() == 1 && previous->needImageCount() == 1)
        return false;
    return previous->lastImage() == object->firstImage();
}

bool KDVideoTrack::hasSameImageWithNextQuartzObjectAtIndex(int64_t index) const
{
    const auto object = quartzObjectAtIndex(index);
    const auto next = quartzObjectAtIndex(index + 1);
    // Here it is this object that must be full, while the next one needs just a first cell to
    // compare.
    if (index < 0 || !object || !next || !object->hasEnoughImages() || next->imageCount() == 0)
        return false;
    if (object->needImageCount() == 1 && next->needImageCount() == 1)
        return false;
    return object->lastImage() == next->firstImage();
}

bool KDVideoTrack::hasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t index) const
{
    // Looks for a one-photo object wedged between two larger ones that all meet in one cell. In
    // transition (A, B), photo B, transition (B, C), the second transition answers true, because B
    // ends the first, fills the photo and starts the second.
    if (index <= 1)
        return false;
    const auto object = quartzObjectAtIndex(index);
    const auto one = quartzObjectAtIndex(index - 1);
    const auto two = quartzObjectAtIndex(index - 2);
    if (!object || !one || !two)
        return false;
    if (object->needImageCount() == 1 || object->imageCount() == 0)
        return false;
    if (one->needImageCount() != 1 || !one->hasEnoughImages())
        return false;
    if (two->needImageCount() == 1 || !two->hasEnoughImages())
        return false;
    const auto first = object->firstImage();
    return first == one->lastImage() && first == two->lastImage();
}

bool KDVideoTrack::hasSameImageWithNextTwoQuartzObjectAtIndex(int64_t index) const
{
    // The mirror image of the check above: this object's last cell must fill the one-photo object
    // after it and open the larger object after that. The second neighbour may still be unfilled,
    // since only its first cell matters.
    const auto object = quartzObjectAtIndex(index);
    const auto one = quartzObjectAtIndex(index + 1);
    const auto two = quartzObjectAtIndex(index + 2);
    if (index < 0 || !object || !one || !two)
        return false;
    if (object->needImageCount() == 1 || !object->hasEnoughImages())
        return false;
    if (one->needImageCount() != 1 || !one->hasEnoughImages())
        return false;
    if (two->needImageCount() == 1 || two->imageCount() == 0)
        return false;
    const auto last = object->lastImage();
    return last == one->firstImage() && last == two->firstImage();
}

KDQuartzObjectPtr KDVideoTrack::previousConnectedQuartzObject(int64_t index) const
{
    if (!hasSameImageWithPrevQuartzObjectAtIndex(index))
        return nullptr;
    // The shared cell proves that a previous object exists, so it needs no null check. A movie is
    // left out here; previousConnectedQuartzMovie answers for those.
    const auto previous = quartzObjectAtIndex(index - 1);
    return previous->isVideo() ? nullptr : previous;
}

KDQuartzObjectPtr KDVideoTrack::nextConnectedQuartzObject(int64_t index) const
{
    if (!hasSameImageWithNextQuartzObjectAtIndex(index))
        return nullptr;
    const auto next = quartzObjectAtIndex(index + 1);
    return next->isVideo() ? nullptr : next;
}

KDQuartzMoviePtr KDVideoTrack::previousConnectedQuartzMovie(int64_t index) const
{
    if (!hasSameImageWithPrevQuartzObjectAtIndex(index))
        return nullptr;
    return std::dynamic_pointer_cast<KDQuartzMovie>(quartzObjectAtIndex(index - 1));
}

KDQuartzMoviePtr KDVideoTrack::nextConnectedQuartzMovie(int64_t index) const
{
    if (!hasSameImageWithNextQuartzObjectAtIndex(index))
        return nullptr;
    return std::dynamic_pointer_cast<KDQuartzMovie>(quartzObjectAtIndex(index + 1));
}

double KDVideoTrack::connectedDurationAtIndex(int64_t index) const
{
    // The shortest length a clip needs here is its own minimum plus one place's share of each
    // joined neighbour. A 2 second transition before it and a 6 second theme of three photos after
    // it add 1 and 2 seconds.
    double seconds = KDQuartzMovie::kMinimumOwnDuration;
    if (hasSameImageWithPrevQuartzObjectAtIndex(index)) {
        const auto previous = quartzObjectAtIndex(index - 1);
        seconds += previous->duration() / static_cast<double>(previous->needImageCount());
    }
    if (hasSameImageWithNextQuartzObjectAtIndex(index)) {
        const auto next = quartzObjectAtIndex(index + 1);
        seconds += next->duration() / static_cast<double>(next->needImageCount());
    }
    return seconds;
}

double KDVideoTrack::lastVideoStopTime() const
{
    const auto items = medias();
    // Searching from the back finds the last movie first; a track without movies gives 0.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (std::static_pointer_cast<KDQuartzObject>(*it)->isVideo())
            return endOf(**it);
    }
    return 0.0;
}

KDImagePtr KDVideoTrack::firstImageOfQuartzAtIndex(int64_t index) const
{
    const auto object = quartzObjectAtIndex(index);
    return object ? object->firstImage() : nullptr;
}

// ---- names and factories --------------------------------------------------------------------

QString KDVideoTrack::randomMotionQuartz() const
{
    switch (EffectOption::motionFor(JYConfig::effectOption())) {
    case EffectOption::Motion::KenBurns:
        return QuartzManager::kenburnsName();
    case EffectOption::Motion::Random: {
        const auto names
            = QuartzManager::effectQuartzResourceManager()->quartzNamesByType(QuartzManager::motionTypeName());
        // A missing category is treated like an empty one.
        const QString name = pickFrom(names.value_or(QStringList {}));
        // An empty "Motion" category gives the plain picture rather than a nameless effect.
        return name.isEmpty() ? QuartzManager::noneEffectName() : name;
    }
    case EffectOption::Motion::None:
        break;
    }
    return QuartzManager::noneEffectName();
}

QString KDVideoTrack::randomTransition()
{
    return QuartzManager::effectQuartzResourceManager()->randomTransition();
}

QString KDVideoTrack::randomThemes()
{
    return QuartzManager::effectQuartzResourceManager()->randomThemes();
}

QString KDVideoTrack::randomThemesAndTransition()
{
    return QuartzManager::effectQuartzResourceManager()->randomThemesAndTransition();
}

int64_t KDVideoTrack::imageCountOf(const QString& name)
{
    return QuartzManager::effectQuartzResourceManager()->imageCountByName(name);
}

KDQuartzObjectPtr KDVideoTrack::newObject(
    const QString& name, int64_t needImageCount, double start, double duration) const
{
    // The object starts without cells and is not on the track yet. Callers add the cells in
    // playing order and then append or insert it.
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(name);
    object->setNeedImageCount(needImageCount);
    object->setTrackStart(start);
    object->setDuration(duration);
    return object;
}

KDQuartzObjectPtr KDVideoTrack::newMotion(KDImagePtr cell, double atTrackStart) const
{
    auto motion = newObject(randomMotionQuartz(), 1, atTrackStart, JYConfig::imageDefaultDuration());
    motion->addImage(std::move(cell));
    return motion;
}

KDQuartzObjectPtr KDVideoTrack::newTransAtTrackStart(double start) const
{
    return newObject(randomTransition(), 2, start, JYConfig::transitionDefaultDuration());
}

bool KDVideoTrack::invalidVideo(const QString& path)
{
    // A sound-only file (a cover picture is no video) is never a movie clip.
    const MovieFileInfo info = ModelServices::movieInfo(path);
    // Writing the length test as a negation also turns away a length that is not a number.
    return !info.readable || !info.hasVideo || !(info.durationSeconds > 0);
}

void KDVideoTrack::readMovieAhead(const QString& path)
{
    // The size is the one newMovie asks for, so the picture read ahead is of the kind needed
    // later.
    ModelServices::readMovieAhead(path, KDQuartzMovie::kThumbnailSize);
}

KDQuartzMoviePtr KDVideoTrack::newMovie(const QString& path, double atTrackStart) const
{
    const MovieFileInfo info = ModelServices::movieInfo(path);
    // The same conditions as in invalidVideo are tested on the info used below, and callers must
    // be ready for null.
    if (!info.readable || !info.hasVideo || !(info.durationSeconds > 0))
        return nullptr;
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setMovieLocation(path);
    movie->setQuartzName(QuartzManager::movieEffectName());
    movie->setNeedImageCount(1);
    movie->setTrackStart(atTrackStart);
    // A new clip uses the whole file, so its trim range and its duration agree from the start.
    // finishEdit may shorten the duration later, when transitions overlap the clip.
    movie->setTrimStart(0);
    movie->setTrimStop(info.durationSeconds);
    movie->setDuration(info.durationSeconds);
    movie->setRealTrackStart(atTrackStart);
    movie->setMute(false);
    movie->setSubtitleIndex(firstStreamIndex(info.subtitleStreamIndexes, info.subtitleStreams));
    movie->setSoundIndex(firstStreamIndex(info.soundStreamIndexes, info.soundStreams));

    // The movie is shown by a single cell, loaded from its saved thumbnail, which lets transitions
    // and themes share it like a photo's cell.
    const QImage picture = ModelServices::movieThumbnail(path, KDQuartzMovie::kThumbnailSize);
    movie->addImage(KDImage::imageFromFile(KDQuartzMovie::thumbnailSaveForMovie(picture, path)));

    // A subtitle file beside the movie is used when automatic checking is on and the movie either
    // has no subtitles of its own or such files are preferred. completeBaseName drops only the
    // last suffix, so trip.one.mov looks for trip.one.srt.
    if ((info.subtitleStreams.isEmpty() || JYConfig::preferSrtSubtitleFile()) && JYConfig::autoCheckSrtSubtitleFile()) {
        const QFileInfo file(path);
        const QString subtitle = file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".srt");
        if (QFileInfo::exists(subtitle))
            movie->setPluginSubtitle(subtitle);
    }
    return movie;
}

void KDVideoTrack::becomeMotion(KDQuartzObject& object) const
{
    // Cells are taken off the end, so the first one is what the object goes on showing.
    while (object.imageCount() > 1)
        object.removeImageAtIndex(object.imageCount() - 1);
    object.setNeedImageCount(1);
    object.replaceQuartzName(randomMotionQuartz());
}

// ---- appending ------------------------------------------------------------------------------

void KDVideoTrack::appendTransitionBetween(const KDQuartzObjectPtr& last, KDImagePtr cell, const QString& name)
{
    // Puts a transition and then a one-photo object behind last. If last ends at 5 and the
    // transition takes 2 seconds, they start at 5 and 7. The name given replaces the random one
    // that newTransAtTrackStart has drawn.
    auto transition = newTransAtTrackStart(endOf(*last));
    transition->setQuartzName(name);
    if (auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(last))
        movie->connectRightObject(*transition);
    transition->addImage(last->lastImage());
    transition->addImage(std::move(cell));
    append(transition);
    // The photo object takes the very cell the transition ends with, and this sharing is what
    // joins the two.
    append(newMotion(transition->lastImage(), endOf(*transition)));
}

void KDVideoTrack::appendThemeAfter(const KDQuartzObjectPtr& last, KDImagePtr cell, const QString& name)
{
    const int64_t photos = imageCountOf(name);
    if (photos == 2) {
        appendTransitionBetween(last, std::move(cell), name);
        return;
    }
    if (photos < 2) {
        // The catalogue has no theme to offer: the photo gets its own object only.
        append(newMotion(std::move(cell), endOf(*last)));
        return;
    }
    // A theme gets the default photo time for each of its places: with 4 photos at 3 seconds it
    // lasts 12. It starts with two cells, the previous object's last and the new one, and stays
    // open until later addImage calls fill the rest.
    auto theme = newObject(name, photos, endOf(*last), JYConfig::imageDefaultDuration() * static_cast<double>(photos));
    if (auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(last))
        movie->connectRightObject(*theme);
    theme->addImage(last->lastImage());
    theme->addImage(std::move(cell));
    append(theme);
}

void KDVideoTrack::appendTransOrTheme(const KDQuartzObjectPtr& last, KDImagePtr cell, const QString& name)
{
    // A theme needs at least three photos, so a name that takes fewer is used for a transition.
    if (imageCountOf(name) < 3)
        appendTransitionBetween(last, std::move(cell), name);
    else
        appendThemeAfter(last, std::move(cell), name);
}

int64_t KDVideoTrack::addImage(const QString& path)
{
    KDEditScope edit;
    const uint64_t option = JYConfig::effectOption();
    countCells(1);
    auto cell = KDImage::imageFromFile(path);
    // What happens depends on the last object: none, a one-photo object, a theme still being
    // filled, or a full transition or theme. On an empty track the index is -1, and the missing
    // object leads to a plain photo at 0.
    const auto last = at(count() - 1);
    const auto between = EffectOption::betweenFor(option);
    if (!last) {
        append(newMotion(std::move(cell), 0));
    } else if (last->needImageCount() == 1) {
        switch (between) {
        case EffectOption::Between::Nothing:
            append(newMotion(std::move(cell), endOf(*last)));
            break;
        case EffectOption::Between::TransitionOrTheme:
            appendTransOrTheme(last, std::move(cell), randomThemesAndTransition());
            break;
        case EffectOption::Between::ThemeOnly:
            appendThemeAfter(last, std::move(cell), randomThemes());
            break;
        case EffectOption::Between::TransitionOnly:
            appendTransitionBetween(last, std::move(cell), randomTransition());
            break;
        }
    } else if (!last->hasEnoughImages()) {
        // An open theme takes the photo whatever the effect option says. Once full, it is followed
        // by a photo object holding its last cell, so the track ends on a single picture again.
        last->addImage(std::move(cell));
        if (last->hasEnoughImages())
            append(newMotion(last->lastImage(), endOf(*last)));
    } else if (between == EffectOption::Between::Nothing) {
        append(newMotion(std::move(cell), endOf(*last)));
    } else if (EffectOption::makesTransitions(option)) {
        appendTransitionBetween(last, std::move(cell), randomTransition());
    } else {
        appendThemeAfter(last, std::move(cell), randomThemes());
    }
    return count() - 1;
}

int64_t KDVideoTrack::addVideo(const QString& path)
{
    KDEditScope edit;
    const uint64_t option = JYConfig::effectOption();
    if (invalidVideo(path)) {
        MV_LOG_WARN("the movie {} has no length and is not added", path.toStdString());
        return -1;
    }
    auto last = at(count() - 1);
    if (last && last->needImageCount() != 1 && last->needImageCount() - last->imageCount() >= 2) {
        // A theme that still lacks two or more photos cannot end on the movie's picture: it
        // gives way, and its photos keep objects of their own.
        spinOffQuartzObjectAtIndex(count() - 1);
        // The spin-off has changed the list, so the last object must be fetched again before its
        // end is used.
        last = at(count() - 1);
    }
    const double start = last ? endOf(*last) : 0.0;
    auto movie = newMovie(path, start);
    if (!movie)
        return -1;
    countCells(1);
    if (!last) {
        append(movie);
    } else if (last->needImageCount() != 1 && !last->hasEnoughImages()) {
        // At this point exactly one place is free, as with 3 cells in a theme of 4. The movie's
        // picture fills it and so joins the theme to the movie.
        movie->connectLeftObject(*last);
        last->addImage(movie->firstImage());
        append(movie);
    } else if (EffectOption::makesTransitions(option)) {
        auto transition = newTransAtTrackStart(endOf(*last));
        if (auto previous = std::dynamic_pointer_cast<KDQuartzMovie>(last))
            previous->connectRightObject(*transition);
        // newMovie placed the clip right after last. With a transition in between, the clip has to
        // start at the transition's end instead.
        movie->setTrackStart(endOf(*transition));
        movie->setRealTrackStart(movie->trackStart());
        movie->connectLeftObject(*transition);
        transition->addImage(last->lastImage());
        transition->addImage(movie->firstImage());
        append(transition);
        append(movie);
    } else {
        append(movie);
    }
    // The ties just made decide how much of the clip the transition overlaps, and finishEdit turns
    // that into the clip's final length and real start.
    finishEdit(count() - 1);
    return count() - 1;
}

void KDVideoTrack::addQuartzObject(KDQuartzObjectPtr object)
{
    KDEditScope edit;
    // A cell shared with the object before is already counted. After photo A, a transition (A, B)
    // has two cells but adds one. The check needs both neighbours on the track, so it comes after
    // addMedia.
    const int64_t cells = object->imageCount();
    addMedia(object);
    const bool shared = hasSameImageWithPrevQuartzObjectAtIndex(countOfMedias() - 1);
    setImageCellCount(imageCellCount() + (shared ? cells - 1 : cells));
}

// ---- inserting ------------------------------------------------------------------------------

int64_t KDVideoTrack::insertFile(const QString& path, int64_t atIndex, int64_t atOffset, bool flag)
{
    KDEditScope edit;
    const bool transitions = EffectOption::makesTransitions(JYConfig::effectOption());
    // A flag of true inserts a movie, false a photo. Offset 0 of an unjoined object means before
    // it, the last offset means at its end, and one in between lies inside a theme. The answer is
    // atIndex, or -1 if the place cannot take the file.
    int64_t i = atIndex;
    int64_t k = atOffset;
    // A cell shared with the object before is named through that object: the place before it
    // is that object's last place.
    while (k == 0 && sharesPrev(i)) {
        // In photo A, transition (A, B), photo B, the place (2, 0) becomes (1, 1). The loop goes
        // on through a one-photo object, whose only place is 0, if that is joined to its
        // predecessor as well.
        --i;
        k = at(i)->needImageCount() - 1;
    }
    const auto o = at(i);
    if (!o || k < 0)
        return -1;
    const int64_t n = o->needImageCount();
    if (n < 1 || k >= n)
        return -1;
    const bool inside = k > 0 && k < n - 1;
    // Only a photo can go inside a theme, and not beyond its filled places, which would leave a
    // gap.
    if (inside && (flag || k > o->imageCount()))
        return -1;
    if (k == n - 1 && n >= 2 && !o->hasEnoughImages()) {
        // After the cells of the theme still being filled: the same as appending.
        if (i + 1 != count())
            return -1;
        // addVideo and addImage count the new cell themselves, so these paths return before
        // countCells below.
        if (flag)
            return addVideo(path) < 0 ? -1 : atIndex;
        addImage(path);
        return atIndex;
    }

    KDQuartzMoviePtr movie;
    KDImagePtr cell;
    if (flag) {
        movie = newMovie(path, 0);
        if (!movie)
            return -1;
    } else {
        cell = KDImage::imageFromFile(path);
    }
    // Counted only now, when neither a refused place nor an unusable movie can end the insertion
    // any more.
    countCells(1);
    if (inside) {
        insertPhotoInsideTheme(cell, i, k, transitions);
        return atIndex;
    }

    const auto p = at(i - 1);
    if (k == 0) {
        const double start = p ? endOf(*p) : 0.0;
        if (!flag && p && !p->hasEnoughImages()) {
            // The object before still has room, so the photo goes there rather than into an object
            // of its own. If that fills it, a transition may lead over to o.
            p->addImage(cell);
            if (p->hasEnoughImages() && transitions) {
                auto t = newTransAtTrackStart(endOf(*p));
                t->addImage(p->lastImage());
                t->addImage(o->firstImage());
                if (auto next = std::dynamic_pointer_cast<KDQuartzMovie>(o))
                    next->connectLeftObject(*t);
                insertAt(t, i);
            }
        } else if (flag && p && p->needImageCount() - p->imageCount() == 1) {
            // The object before lacks exactly one cell, so the movie's picture completes it and
            // the clip follows directly behind.
            movie->setTrackStart(start);
            movie->setRealTrackStart(start);
            movie->connectLeftObject(*p);
            p->addImage(movie->firstImage());
            if (transitions) {
                auto t = newTransAtTrackStart(endOf(*movie));
                movie->connectRightObject(*t);
                t->addImage(movie->lastImage());
                t->addImage(o->firstImage());
                if (auto next = std::dynamic_pointer_cast<KDQuartzMovie>(o))
                    next->connectLeftObject(*t);
                insertAt(movie, i);
                insertAt(t, i + 1);
            } else {
                insertAt(movie, i);
            }
        } else if (!o->hasEnoughImages()) {
            if (!flag) {
                // o itself is unfilled, so the photo becomes its first cell. A movie is placed in
                // front of o instead, and o then opens with the movie's picture.
                o->insertImageAtIndex(cell, 0);
            } else {
                movie->setTrackStart(start);
                movie->setRealTrackStart(start);
                movie->connectRightObject(*o);
                insertAt(movie, i);
                o->insertImageAtIndex(movie->lastImage(), 0);
            }
        } else {
            // o is full, so the newcomer gets its own object in front of it, followed by a
            // transition to o's first cell if transitions are wanted.
            KDQuartzObjectPtr x = flag ? KDQuartzObjectPtr(movie) : newMotion(cell, start);
            x->setTrackStart(start);
            if (movie)
                movie->setRealTrackStart(start);
            if (transitions) {
                auto t = newTransAtTrackStart(endOf(*x));
                if (movie)
                    movie->connectRightObject(*t);
                t->addImage(x->lastImage());
                t->addImage(o->firstImage());
                if (auto next = std::dynamic_pointer_cast<KDQuartzMovie>(o))
                    next->connectLeftObject(*t);
                insertAt(x, i);
                insertAt(t, i + 1);
            } else {
                insertAt(x, i);
            }
        }
        // For an insertion at the front this passes -1, which finishEdit raises to 0.
        finishEdit(atIndex - 1);
        return atIndex;
    }

    // k = N - 1: after the object's last cell.
    KDQuartzObjectPtr x = flag ? KDQuartzObjectPtr(movie) : newMotion(cell, endOf(*o));
    // The clip was created at time 0, since its place was not known then. Its real start is
    // brought in line just below.
    x->setTrackStart(endOf(*o));
    if (movie) {
        movie->setRealTrackStart(movie->trackStart());
        movie->connectLeftObject(*o);
    }
    if (transitions) {
        auto t = newTransAtTrackStart(endOf(*x));
        if (movie)
            movie->connectRightObject(*t);
        // Asked while o still ends with the old cell, because the answer rests on that cell. A
        // movie behind o now follows the new transition, so its left tie moves from o to t.
        if (sharesNext(i)) {
            if (auto next = movieAt(i + 1)) {
                next->disConnectLeftObject(*o);
                next->connectLeftObject(*t);
            }
        }
        t->addImage(x->lastImage());
        // The old last cell must be read before the next line replaces it. Inserting X before B in
        // photo A, transition (A, B), photo B gives A, (A, X), X, (X, B), B.
        t->addImage(o->lastImage());
        o->replaceLastImageWithImage(x->lastImage());
        // t goes in first; inserting x at the same index afterwards pushes it behind x.
        insertAt(t, i + 1);
    } else if (sharesNext(i)) {
        if (auto next = movieAt(i + 1))
            next->disConnectLeftObject(*o);
        // The next object still shows the old cell, so it may leave o without being lost.
        o->replaceLastImageWithImage(x->lastImage());
    } else {
        // No joined neighbour holds the old cell, so it would vanish once o's last place is
        // overwritten. It gets a photo object behind x, unless a movie there already starts with
        // it.
        const auto old = o->lastImage();
        if (!(movieAt(i + 1) && movieAt(i + 1)->firstImage() == old))
            insertAt(newMotion(old, endOf(*x)), i + 1);
        o->replaceLastImageWithImage(x->lastImage());
    }
    insertAt(x, i + 1);
    finishEdit(atIndex - 1);
    return atIndex;
}

void KDVideoTrack::insertPhotoInsideTheme(KDImagePtr cell, int64_t index, int64_t offset, bool transitions)
{
    const auto o = at(index);
    // A full theme pushes its last cell out: X at offset 1 of (A, B, C) leaves (A, X, B) and hands
    // back C. Without an overflow nothing behind the theme is affected, and the method is done.
    KDImagePtr overflow = o->insertImageAtIndex(std::move(cell), offset);
    if (!overflow)
        return;
    KDQuartzMoviePtr nextMovie = movieAt(index + 1);
    // The movie was joined to the theme through the cell that fell out, so that tie has to go.
    // nextMovie stays set only in this case, which the branches below rely on.
    if (nextMovie && nextMovie->firstImage() == overflow)
        nextMovie->disConnectLeftObject(*o);
    else
        nextMovie = nullptr;
    const auto next = at(index + 1);
    if (transitions) {
        auto t = newTransAtTrackStart(endOf(*o));
        t->addImage(o->lastImage());
        t->addImage(overflow);
        if (nextMovie)
            nextMovie->connectLeftObject(*t);
        insertAt(t, index + 1);
        // True when the transition is now the last object; a photo object is added so that the
        // track does not end on it.
        if (index + 2 == count())
            append(newMotion(overflow, endOf(*t)));
    } else if (!nextMovie && !(next && next->needImageCount() == 1 && next->firstImage() == overflow)) {
        // The photo that fell out of the theme gets an object of its own, unless the one-photo
        // object after the theme already shows it.
        insertAt(newMotion(overflow, endOf(*o)), index + 1);
    }
    finishEdit(index - 1);
}

// ---- timing ---------------------------------------------------------------------------------

void KDVideoTrack::updateTrackStartFromIndex(int64_t index)
{
    KDEditScope edit;
    const auto items = medias();
    if (index < 0 || index >= static_cast<int64_t>(items.size()))
        return;
    // Closes every gap and overlap from index on, each object starting where the one before it
    // ends.
    double t = index == 0 ? 0.0 : endOf(*items[static_cast<size_t>(index - 1)]);
    for (size_t i = static_cast<size_t>(index); i < items.size(); ++i) {
        auto& object = *items[i];
        // The real start moves by the same amount as the track start, so this must run while the
        // old track start is still set. A clip at 10 with a real start of 9 that moves to 12 gets
        // 11.
        if (auto* movie = dynamic_cast<KDQuartzMovie*>(&object))
            movie->setRealTrackStart(movie->realTrackStart() + (t - movie->trackStart()));
        object.setTrackStart(t);
        t = endOf(object);
    }
}

void KDVideoTrack::synchronizeByDuration(double length)
{
    KDEditScope edit;
    const auto items = medias();
    // Movies and the transitions or themes joined to them keep their length. Being a set, it
    // counts a transition between two movies once.
    std::set<const KDObject*> fixed;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!std::static_pointer_cast<KDQuartzObject>(items[i])->isVideo())
            continue;
        fixed.insert(items[i].get());
        if (const auto previous = previousConnectedQuartzObject(static_cast<int64_t>(i)))
            fixed.insert(previous.get());
        if (const auto next = nextConnectedQuartzObject(static_cast<int64_t>(i)))
            fixed.insert(next.get());
    }
    double fixedLength = 0.0;
    for (const KDObject* object : fixed)
        fixedLength += object->duration();
    // Only the remaining objects stretch or shrink. For a track of 30 seconds with 10 fixed and a
    // wanted length of 50, the free part grows from 20 to 40, so each free object doubles. If
    // either part is not positive, nothing changes.
    const double freeTarget = length - fixedLength;
    const double freeCurrent = duration() - fixedLength;
    if (freeTarget <= 0 || freeCurrent <= 0)
        return;

    double t = 0.0;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto object = std::static_pointer_cast<KDQuartzObject>(items[i]);
        if (auto* movie = dynamic_cast<KDQuartzMovie*>(object.get()))
            movie->setRealTrackStart(movie->realTrackStart() + (t - movie->trackStart()));
        object->setTrackStart(t);
        const auto index = static_cast<int64_t>(i);
        // Tells fixed from free objects by the same joins as the set above; changing times does
        // not touch the cells, so the answer holds throughout the loop.
        if (!object->isVideo() && !nextConnectedQuartzMovie(index) && !previousConnectedQuartzMovie(index))
            object->setDuration(object->duration() * freeTarget / freeCurrent);
        t = endOf(*object);
    }
}

// ---- applying effects -----------------------------------------------------------------------

// ---- applying effects -----------------------------------------------------------------------

void KDVideoTrack::replaceQuartzAtIndex(int64_t index, const QString& withQuartz)
{
    // The scope is opened around the helper, so the list changes it makes on this track are
    // gathered into one report. The methods below that use EffectApplying do the same.
    KDEditScope edit;
    EffectApplying(*this).replaceQuartzAtIndex(index, withQuartz);
}

KDEditResult KDVideoTrack::applyStyle(
    const QString& name, int64_t fromIndex, int64_t offset, int64_t toIndex, int64_t lastOffset)
{
    KDEditScope edit;
    return EffectApplying(*this).applyStyle(name, fromIndex, offset, toIndex, lastOffset);
}

void KDVideoTrack::applyAllEffectsWithQuartzName(const QString& name)
{
    KDEditScope edit;
    EffectApplying(*this).applyAllEffectsWithQuartzName(name);
}

KDEditResult KDVideoTrack::insertTransition(
    const QString& name, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t lastOffset)
{
    KDEditScope edit;
    return EffectApplying(*this).insertTransition(name, betweenIndex, offset, andIndex, lastOffset);
}

KDEditResult KDVideoTrack::insertMotion(
    const QString& name, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t lastOffset)
{
    KDEditScope edit;
    return EffectApplying(*this).insertMotion(name, betweenIndex, offset, andIndex, lastOffset);
}

KDEditResult KDVideoTrack::updateQuartzObjectAtIndex(int64_t index, double duration)
{
    KDEditScope edit;
    return EffectApplying(*this).updateQuartzObjectAtIndex(index, duration);
}

void KDVideoTrack::applyDurationToAllMotion(double seconds)
{
    KDEditScope edit;
    EffectApplying(*this).applyDurationToAllMotion(seconds);
}

void KDVideoTrack::applyDurationToAllTransition(double seconds)
{
    KDEditScope edit;
    EffectApplying(*this).applyDurationToAllTransition(seconds);
}

void KDVideoTrack::spinOffQuartzObjectAtIndex(int64_t index)
{
    KDEditScope edit;
    EffectApplying(*this).spinOffQuartzObjectAtIndex(index);
}

// ---- settling after edits -------------------------------------------------------------------

void KDVideoTrack::splitIntoPhotos(int64_t index)
{
    // Replaces an object by one-photo objects for those of its cells that no neighbour shows. A
    // theme (A, B, C) between photo A and photo C leaves just B.
    const auto object = at(index);
    const int64_t cells = object->imageCount();
    int64_t from = 0;
    int64_t to = cells - 1;
    if (sharesPrev(index)) {
        from = 1;
        if (auto movie = movieAt(index - 1))
            movie->disConnectRightObject(*object);
    }
    const auto next = at(index + 1);
    if (sharesNext(index)) {
        to = cells - 2;
        if (auto movie = movieAt(index + 1))
            movie->disConnectLeftObject(*object);
    } else if (next && cells > 0 && next->firstImage() == object->lastImage()) {
        // The cells are also compared directly, so that a neighbour which is not joined but starts
        // with the same cell does not lead to a duplicate.
        to = cells - 2;
    }
    removeAt(index);
    // Inserting from the last cell back at one fixed index leaves the photos in their old order.
    // They all carry the old start until finishEdit lays them out. The local pointer keeps the
    // removed object alive for reading its cells.
    for (int64_t k = to; k >= from; --k) {
        auto none
            = newObject(QuartzManager::noneEffectName(), 1, object->trackStart(), JYConfig::imageDefaultDuration());
        none->addImage(object->imageAtIndex(k));
        insertAt(none, index);
    }
}

int64_t KDVideoTrack::retimeMovies()
{
    // Each clip's own time and the overlaps of the transitions tied to it add up to its used
    // length, the clip keeping at least a second; a transition gives way where they cannot.
    // A transition tied to two clips may give way for the second after the first was timed.
    int64_t lowest = mv::kNotFound;
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        for (int64_t i = 0; i < count(); ++i) {
            const auto movie = movieAt(i);
            if (!movie)
                continue;
            const KDQuartzObjectPtr left = sharesPrev(i) ? at(i - 1) : nullptr;
            const KDQuartzObjectPtr right = sharesNext(i) ? at(i + 1) : nullptr;
            auto shareOf = [](const KDQuartzObjectPtr& t) {
                return t ? t->duration() / static_cast<double>(t->needImageCount()) : 0.0;
            };
            // A clip trimmed from 2 to 7 uses 5 seconds. With a 2 second transition on the left
            // and a 4 second one on the right, the shares are 1 and 2, which leaves the clip 2
            // seconds of its own.
            const double used = movie->trimStop() - movie->trimStart();
            double leftShare = shareOf(left);
            double rightShare = shareOf(right);
            const double available = std::max(0.0, used - KDQuartzMovie::kMinimumOwnDuration);
            // The right side gives way first. With 2.5 seconds used, 1.5 are available; shares of
            // 1 and 2 become 1 and 0.5, so the right transition shrinks to 1 second and the clip
            // keeps its minimum.
            if (leftShare + rightShare > available) {
                rightShare = std::max(0.0, std::min(rightShare, available - leftShare));
                leftShare = std::min(leftShare, available);
            }
            if (left && leftShare != shareOf(left)) {
                left->setDuration(leftShare * static_cast<double>(left->needImageCount()));
                lowest = std::min(lowest, i - 1);
                changed = true;
            }
            if (right && rightShare != shareOf(right)) {
                right->setDuration(rightShare * static_cast<double>(right->needImageCount()));
                lowest = std::min(lowest, i + 1);
                changed = true;
            }
            // A clip without joined neighbours plays its whole used length, even if that is below
            // the minimum.
            const bool tied = left || right;
            const double own
                = tied ? std::max(used - leftShare - rightShare, KDQuartzMovie::kMinimumOwnDuration) : used;
            if (movie->duration() != own) {
                // A clip's own length does not alter any transition, so this change alone calls
                // for no further pass.
                movie->setDuration(own);
                lowest = std::min(lowest, i);
            }
        }
        if (!changed)
            break;
    }
    return lowest;
}

void KDVideoTrack::finishEdit(int64_t editedFrom)
{
    // The order matters: settling can replace objects and so shift indexes, retiming needs the
    // final neighbours, and laying out needs the final lengths. takeLowestChangedIndex is read
    // after settling so that the splits are included.
    settle();
    const int64_t retimedFrom = retimeMovies();
    // Callers may pass a negative index, such as index - 2 near the front, and 0 is then used.
    // Unchanged sources answer mv::kNotFound, which must not win the minimum.
    const int64_t from = std::max<int64_t>(0, std::min({editedFrom, takeLowestChangedIndex(), retimedFrom}));
    if (from >= count())
        return;
    relayFrom(from);
    for (int64_t i = from; i < count(); ++i) {
        if (const auto movie = movieAt(i)) {
            const auto left = sharesPrev(i) ? at(i - 1) : nullptr;
            // A joined clip really begins earlier than its place on the track, by its share of the
            // object before it. At 10, behind a 2 second transition with two places, its real
            // start is 9.
            const double share = left ? left->duration() / static_cast<double>(left->needImageCount()) : 0.0;
            if (movie->realTrackStart() != movie->trackStart() - share)
                movie->setRealTrackStart(movie->trackStart() - share);
        }
    }
}

void KDVideoTrack::settle()
{
    // The last object is left out because it may still be filling up. Going backwards is needed
    // since a split changes how many objects stand at i, which shifts only indexes already
    // visited.
    for (int64_t i = count() - 2; i >= 0; --i) {
        const auto object = at(i);
        if (object->needImageCount() >= 2 && !object->hasEnoughImages())
            splitIntoPhotos(i);
    }
}

// ---- deleting, moving and dragging ----------------------------------------------------------

void KDVideoTrack::deleteImageAtIndex(int64_t index, int64_t offset)
{
    KDEditScope edit;
    const auto object = at(index);
    if (!object || offset < 0 || offset >= object->imageCount())
        return;
    // Counted down only after the place has proved valid, so a refused call leaves the count
    // alone.
    countCells(-1);
    StoryboardDeletion(*this).deleteImage(index, offset);
    finishEdit(index - 2);
}

KDEditResult KDVideoTrack::moveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset)
{
    KDEditScope edit;
    // toIndex is passed on by reference and may come back changed, so the original target is kept
    // for finishEdit.
    const int64_t target = toIndex;
    auto result = StoryboardMove(*this).moveImages(selection, toIndex, toOffset);
    if (result) {
        // Times are redone from two places before the earlier of the first selected object and the
        // target. A refused move skips this altogether.
        const int64_t firstSelected = selection.quartzIndexes.empty() ? 0 : *selection.quartzIndexes.begin();
        finishEdit(std::min(firstSelected, target) - 2);
    }
    return result;
}

void KDVideoTrack::modifyMoviePositionAfterMoving()
{
    KDEditScope edit;
    StoryboardMove(*this).modifyMoviePositionAfterMoving();
    // Passing 0 lays out the whole track again.
    finishEdit(0);
}

void KDVideoTrack::recursiveRemoveImageAtIndex(int64_t index, int64_t offset)
{
    KDEditScope edit;
    const auto object = at(index);
    if (!object || offset < 0 || offset >= object->imageCount())
        return;
    // The clips must be remembered while each still holds its own cell, so this comes before the
    // removal. Unlike deleteImageAtIndex, this method calls neither countCells nor finishEdit
    // itself.
    rememberMovieThumbnails();
    StoryboardMove(*this).recursiveRemoveImage(index, offset);
}

KDEditResult KDVideoTrack::dragQuarztObject(int64_t index, int64_t toIndex)
{
    KDEditScope edit;
    // The object is fetched before the drag because its index may change, both in the drag and
    // when finishEdit splits a theme. Looking it up by address afterwards gives its true place, or
    // mv::kNotFound if it is gone.
    const auto object = quartzObjectAtIndex(index);
    auto result = EffectDrag(*this).drag(index, toIndex);
    if (result) {
        finishEdit(std::min(index, toIndex) - 2);
        result.index = object ? indexOfMedia(object.get()) : mv::kNotFound;
    }
    return result;
}

void KDVideoTrack::rememberMovieThumbnails()
{
    // Clips already remembered keep their cell: during a move they may hold another's.
    if (!movieThumbnails_)
        movieThumbnails_.emplace();
    auto remember = [this](const KDQuartzMoviePtr& movie) {
        // Clips are recognised by address, so a repeated call adds only those not seen before. The
        // memory lasts until clearAll or copyFromSource drops it.
        const bool known = std::any_of(movieThumbnails_->begin(), movieThumbnails_->end(),
            [&movie](const auto& entry) { return entry.second == movie; });
        if (!known && movie->imageCount() > 0)
            movieThumbnails_->emplace_back(movie->firstImage(), movie);
    };
    for (const auto& item : medias()) {
        if (auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(item))
            remember(movie);
    }
    // Clips in deletedMovieArray_ are remembered too, even if they are no longer on the track.
    for (const auto& movie : deletedMovieArray_)
        remember(movie);
}
