/*
 * Edits the storyboard held in `t_`, a row of objects that carry one photo (motions and movie
 * clips), two (transitions) or more (themes), where neighbours may share the photo at their
 * border. An edit that can be refused makes its tests before it touches the track, so a refusal
 * leaves the storyboard as it was. Edits that insert, remove or resize objects end with
 * `finishEdit`. Clips joined to an effect give up part of their length to it, so code that
 * replaces or resizes such an effect must also update the clips.
 */
#include "EffectApplying.h"

#include "JYConfig.h"
#include "KDVideoTrack.h"
#include "TimeRules.h"

#include <QuartzManager.h>
#include <algorithm>
#include <cmath>

namespace {

double endOf(const KDObject& item)
{
    return item.trackStart() + item.duration();
}

} // namespace

void EffectApplying::replaceQuartzAtIndex(int64_t index, const QString& withQuartz)
{
    if (const auto object = t_.at(index))
        object->replaceQuartzName(withQuartz);
}

// Collects the photos of a range, counting a photo shared by neighbours once. With objects [A],
// [A, B], [B] the whole range gives A, B. Only the photo collected last is compared, so a photo
// that comes back later, after another one, is counted again. The walk stops at a missing or empty
// object.
std::vector<KDImagePtr> EffectApplying::imagesFromIndex(
    int64_t index, int64_t offset, int64_t toLastIndex, int64_t lastOffset) const
{
    std::vector<KDImagePtr> cells;
    for (int64_t i = index; i <= toLastIndex; ++i) {
        const auto object = t_.at(i);
        if (!object || object->imageCount() == 0)
            break;
        const int64_t from = i == index ? offset : 0;
        const int64_t to = i == toLastIndex ? std::min(lastOffset, object->imageCount() - 1) : object->imageCount() - 1;
        for (int64_t k = from; k <= to; ++k) {
            const auto cell = object->imageAtIndex(k);
            if (cell && (cells.empty() || cells.back() != cell))
                cells.push_back(cell);
        }
    }
    return cells;
}

// Lays a theme of three or more photos over a range. The new object `s` is filled first, because
// the steps after it take photos and objects away. Then the end of the range at `i2` is settled,
// then its start at `i1`: working from the back keeps the lower indexes valid. Photos at the ends
// of the range may stay shared with the objects left beside the theme.
KDEditResult EffectApplying::applyStyle(
    const QString& name, int64_t fromIndex, int64_t offset, int64_t toIndex, int64_t lastOffset)
{
    const int64_t i1 = fromIndex;
    const int64_t i2 = toIndex;
    const auto first = t_.at(i1);
    const auto e = t_.at(i2);
    const int64_t n = t_.imageCountOf(name);
    // Places that do not name cells of the storyboard, in order, change nothing.
    if (!first || !e || i1 > i2 || n <= 2 || offset < 0 || lastOffset < 0 || offset >= first->imageCount()
        || lastOffset >= e->imageCount() || (i1 == i2 && offset > lastOffset))
        return KDEditResult::refused(QStringLiteral("the range names no photos of the storyboard in order"));
    // The theme starts on an object's first or last cell, never inside another theme.
    if (offset != 0 && offset != first->imageCount() - 1)
        return KDEditResult::refused(QStringLiteral("a theme starts on an effect's first or last photo"));
    const auto cells = imagesFromIndex(i1, offset, i2, lastOffset);
    if (static_cast<int64_t>(cells.size()) > n || cells.empty())
        return KDEditResult::refused(QStringLiteral("the range holds more photos than the theme takes"));
    const bool endsOnLast = lastOffset == e->imageCount() - 1;
    if (static_cast<int64_t>(cells.size()) < n) {
        // A theme short of photos may only end the storyboard.
        const auto f = t_.at(i2 + 1);
        // A last object that just repeats the final photo of the range still counts as the end of
        // the storyboard. So a five-photo theme may take three photos if nothing follows, or if
        // only such a one-photo object does.
        const bool lastF = i2 + 2 == t_.count() && f && f->imageCount() == 1 && f->firstImage() == e->lastImage();
        if (!endsOnLast || !(i2 + 1 == t_.count() || lastF))
            return KDEditResult::refused(QStringLiteral("a theme short of photos may only end the storyboard"));
    }

    // The length counts the photos the theme takes, not those it got: at 3 seconds a photo, a
    // five-photo theme lasts 15 seconds even with three photos in it.
    auto s = t_.newObject(name, n, first->trackStart(), JYConfig::imageDefaultDuration() * static_cast<double>(n));
    s->addImages(cells);

    // A range of one photo does not use up its object, which stays beside the new theme when that
    // photo is its last.
    const bool single = i1 == i2 && offset == lastOffset;
    int64_t placed = i1;
    const bool multi = e->needImageCount() >= 2;
    // The range takes the object at `i2` to its last photo, so that object goes. A clip joined to
    // it is joined to the theme instead, and a closing one-photo object on the same photo is
    // removed, because the theme now shows that photo.
    if (endsOnLast) {
        if (t_.sharesNext(i2)) {
            const auto f = t_.at(i2 + 1);
            if (auto movie = t_.movieAt(i2 + 1)) {
                if (multi) {
                    movie->disConnectLeftObject(*e);
                    movie->connectLeftObject(*s);
                }
            } else if (f->imageCount() == 1 && i2 + 2 == t_.count()) {
                t_.removeAt(i2 + 1);
            }
        } else if (const auto f = t_.at(i2 + 1);
                   f && f->imageCount() == 1 && i2 + 2 == t_.count() && f->firstImage() == e->lastImage()) {
            t_.removeAt(i2 + 1);
        }
        if (!single)
            t_.removeAt(i2);
    } else if (lastOffset == 0 && multi) {
        // The range ends on the first cell of the object, which stays.
    } else if (e->needImageCount() >= 3 && e->hasEnoughImages() && lastOffset == e->needImageCount() - 2) {
        // One photo of the old theme is left over, too few to keep the theme, so a transition
        // leads to it. In a five-photo theme with the range ending at offset 3, it runs from photo
        // 3 to photo 4.
        auto t = t_.newTransAtTrackStart(endOf(*s));
        t->addImage(s->lastImage());
        t->addImage(e->lastImage());
        if (!t_.sharesNext(i2)) {
            // Nothing after the old theme shows its last photo, so the photo gets a motion of its
            // own for the transition to lead to.
            t_.insertAt(t_.newMotion(e->lastImage(), endOf(*t)), i2 + 1);
        } else if (auto movie = t_.movieAt(i2 + 1)) {
            movie->disConnectLeftObject(*e);
            movie->connectLeftObject(*t);
        }
        // Goes in at the same index as the motion and so pushes it back. With `i2` = 4 the motion
        // is put at 5, the transition at 5 moves it to 6, and removing the old theme at 4 leaves
        // the transition at 4 and the motion at 5.
        t_.insertAt(t, i2 + 1);
        t_.removeAt(i2);
    } else {
        // The range ends inside the theme, which keeps the photos from the end of the range on. If
        // the next object shares its last photo, that photo is left to the next object.
        if (t_.sharesNext(i2)) {
            if (auto movie = t_.movieAt(i2 + 1))
                movie->disConnectLeftObject(*e);
            e->removeImageAtIndex(e->imageCount() - 1);
        }
        // Drops the photos in front of the shared one. For A B C D E with the range ending on C,
        // `lastOffset` is 2, so A and B go and C becomes the first photo here as well as the last
        // of the new theme.
        for (int64_t k = 0; k < lastOffset; ++k)
            e->removeImageAtIndex(0);
    }

    if (offset == 0) {
        if (t_.sharesPrev(i1)) {
            if (auto movie = t_.movieAt(i1 - 1)) {
                movie->disConnectRightObject(*t_.at(i1));
                movie->connectRightObject(*s);
            }
        }
        // Removes what lies before `i2`, which was settled above. Counting down keeps the indexes
        // still to be visited valid, and the limit by `count` allows for objects already removed.
        for (int64_t j = std::min(i2, t_.count()) - 1; j >= i1; --j)
            t_.removeAt(j);
        t_.insertAt(s, i1);
    } else {
        // The theme starts on the last photo of the object at `i1`, so that object stays and the
        // theme goes in behind it.
        placed = i1 + 1;
        for (int64_t j = std::min(i2, t_.count()) - 1; j > i1; --j)
            t_.removeAt(j);
        t_.insertAt(s, i1 + 1);
    }
    t_.finishEdit(i1 - 1);
    // `finishEdit` may leave the theme at another index, so it is looked up by identity; `placed`
    // serves only if it is no longer found.
    return KDEditResult::doneAt(t_.indexOfMedia(s.get()) == mv::kNotFound ? placed : t_.indexOfMedia(s.get()));
}

void EffectApplying::applyAllEffectsWithQuartzName(const QString& name)
{
    const int64_t n = t_.imageCountOf(name);
    if (n < 1 || name == QuartzManager::movieEffectName())
        return;
    const auto items = t_.medias();
    // Without themes the objects stay where they are and only the names change, on objects that
    // take the same number of photos. A composition of three or more photos therefore changes
    // nothing here, and clips keep theirs.
    if (!JYConfig::existThemes()) {
        for (size_t i = 0; i < items.size(); ++i) {
            const auto object = std::static_pointer_cast<KDQuartzObject>(items[i]);
            if (n == 1 && object->needImageCount() == 1 && !object->isVideo())
                object->setQuartzName(name);
            // Only a two-photo effect can stand in for a transition.
            else if (n == 2 && i >= 1 && object->needImageCount() == 2)
                object->setQuartzName(name);
        }
        return;
    }

    // The storyboard is rebuilt from its photos; each movie clip stays a clip in its place, its
    // thumbnail cell no photo of the rebuilt objects.
    std::vector<Slot> places;
    for (const auto& item : items) {
        const auto object = std::static_pointer_cast<KDQuartzObject>(item);
        if (const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(object)) {
            // The clip is freed from its old neighbours first, since those objects are about to be
            // dropped from the track.
            movie->disConnectBothSide();
            places.push_back({movie->firstImage(), movie});
            continue;
        }
        if (object->imageCount() == 0)
            break;
        for (const auto& cell : object->images()) {
            // A transition next to a clip holds the clip's thumbnail as one of its photos. Left
            // in, it would turn up in the rebuilt storyboard as a still photo beside the clip.
            const bool thumbnail = std::any_of(items.begin(), items.end(), [&cell](const KDObjectPtr& other) {
                const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(other);
                return movie && movie->firstImage() == cell;
            });
            if (!thumbnail && (places.empty() || places.back().cell != cell))
                places.push_back({cell, nullptr});
        }
    }
    // `places` shares ownership of the clips and photos, so they outlive the clearing. The
    // qualified name runs the base class's version.
    t_.KDTrack::clearAll();
    if (n == 2)
        appendWithTransitions(name, places);
    else
        appendAsObjects(name, n, places);
    t_.finishEdit(0);
}

// A motion on each photo, each movie clip as it is, and a transition of the composition between
// every two neighbours, tied to the clips it touches.
void EffectApplying::appendWithTransitions(const QString& name, const std::vector<Slot>& places)
{
    double t = 0.0;
    for (size_t c = 0; c < places.size(); ++c) {
        if (c > 0) {
            auto transition = t_.newObject(name, 2, t, JYConfig::transitionDefaultDuration());
            transition->addImages({places[c - 1].cell, places[c].cell});
            t_.append(transition);
            t = endOf(*transition);
        }
        if (const auto& movie = places[c].movie) {
            movie->setTrackStart(t);
            t_.append(movie);
        } else {
            t_.append(t_.newMotion(places[c].cell, t));
        }
        t = endOf(*t_.at(t_.count() - 1));
    }
}

// The photos between movie clips in objects of the composition's `n` photos; the clips in between.
void EffectApplying::appendAsObjects(const QString& name, int64_t n, const std::vector<Slot>& places)
{
    double t = 0.0;
    std::vector<KDImagePtr> run;
    // Cuts the collected photos into groups of `n`: seven photos with `n` = 3 give objects of 3, 3
    // and 1, the last with the full length of a three-photo object. An empty run adds nothing, so
    // clips in a row or at the start are fine.
    const auto flush = [&] {
        for (size_t c = 0; c < run.size(); c += static_cast<size_t>(n)) {
            auto object = t_.newObject(name, n, t, JYConfig::imageDefaultDuration() * static_cast<double>(n));
            const size_t end = std::min(run.size(), c + static_cast<size_t>(n));
            object->addImages(
                { run.begin() + static_cast<std::ptrdiff_t>(c), run.begin() + static_cast<std::ptrdiff_t>(end) });
            t_.append(object);
            t = endOf(*object);
        }
        run.clear();
    };
    for (const Slot& slot : places) {
        if (!slot.movie) {
            run.push_back(slot.cell);
            continue;
        }
        // The photos before the clip have to be placed first, both to keep the order and because
        // `t` must have reached the clip's start.
        flush();
        slot.movie->setTrackStart(t);
        t_.append(slot.movie);
        t = endOf(*slot.movie);
    }
    // Places the photos after the last clip, or all of them when there is no clip.
    flush();
}

KDEditResult EffectApplying::insertTransition(
    const QString& name, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t lastOffset)
{
    const auto before = t_.at(betweenIndex);
    const auto after = t_.at(andIndex);
    // Only between the last cell of one object and the first of the next, where they do not
    // already share a photo.
    if (!before || !after || andIndex != betweenIndex + 1 || lastOffset != 0 || offset != before->needImageCount() - 1
        || !before->hasEnoughImages() || after->imageCount() == 0 || before->lastImage() == after->firstImage())
        return KDEditResult::refused(
            QStringLiteral("a transition goes between the last photo of an effect and the first of the next"));
    auto t = t_.newTransAtTrackStart(endOf(*before));
    t->setQuartzName(name);
    t->addImage(before->lastImage());
    t->addImage(after->firstImage());
    // Has to be worked out before the clips are joined to the transition: the call counts no share
    // as given up yet.
    const auto cap = limitedShare(*t, t->duration(), t_.movieAt(betweenIndex), t_.movieAt(andIndex));
    t->setDuration(cap);
    if (auto movie = t_.movieAt(betweenIndex))
        movie->connectRightObject(*t);
    if (auto movie = t_.movieAt(andIndex))
        movie->connectLeftObject(*t);
    t_.insertAt(t, betweenIndex + 1);
    t_.finishEdit(betweenIndex);
    return KDEditResult::doneAt(betweenIndex + 1);
}

KDEditResult EffectApplying::insertMotion(
    const QString& name, int64_t betweenIndex, int64_t offset, int64_t /*andIndex*/, int64_t /*lastOffset*/)
{
    const int64_t i = betweenIndex;
    const auto object = t_.at(i);
    if (!object || object->needImageCount() == 1 || offset < 0 || offset >= object->imageCount())
        return KDEditResult::refused(QStringLiteral("a motion goes on a photo of a transition or theme"));
    // A motion goes on a boundary cell that has no one-photo object yet.
    const auto cell = object->imageAtIndex(offset);
    if (offset == 0) {
        const auto previous = t_.at(i - 1);
        if (previous && previous->needImageCount() == 1 && previous->lastImage() == cell)
            return KDEditResult::refused(QStringLiteral("the photo has a motion already"));
    } else {
        const auto next = t_.at(i + 1);
        if (offset != object->imageCount() - 1 || (next && next->needImageCount() == 1 && next->firstImage() == cell))
            return KDEditResult::refused(QStringLiteral("a motion goes on a free first or last photo of an effect"));
    }
    auto motion = t_.newObject(name, 1, object->trackStart(), JYConfig::imageDefaultDuration());
    motion->addImage(cell);
    // On a transition at index 4, its first photo puts the motion at 4, in front of it, and its
    // last photo puts it at 5, behind it.
    const int64_t at = offset == 0 ? i : i + 1;
    t_.insertAt(motion, at);
    t_.finishEdit(i);
    return KDEditResult::doneAt(at);
}

// Finds the longest duration, up to the one asked for, that leaves each neighbouring clip its
// minimum. A clip gives up duration / n; if it is joined already, its present share is added back
// before measuring. Take a two-photo transition of 2 seconds, a clip with 3 seconds left and a
// minimum of 1: (3 + 1 - 1) * 2 = 6, so asking for 8 gives 6. A clip already below the minimum
// gives 0, not a negative length.
double EffectApplying::limitedShare(const KDQuartzObject& object, double duration, const KDQuartzMoviePtr& before,
    const KDQuartzMoviePtr& after, bool connected)
{
    const auto n = static_cast<double>(object.needImageCount());
    const double oldShare = connected ? object.duration() / n : 0.0;
    double limit = duration;
    for (const auto& movie : { before, after }) {
        if (movie)
            limit
                = std::min(limit, std::max(0.0, movie->duration() + oldShare - KDQuartzMovie::kMinimumOwnDuration) * n);
    }
    return std::max(0.0, limit);
}

// Resizes an effect and settles the difference with the clips joined to it. Going from 2 to 3
// seconds with two photos raises the share from 1 to 1.5, so each joined clip loses half a second.
// The index must name an object, and the caller runs `finishEdit` afterwards.
void EffectApplying::setSharedDuration(int64_t index, double duration)
{
    const auto object = t_.at(index);
    const auto n = static_cast<double>(object->needImageCount());
    const KDQuartzMoviePtr before = t_.sharesPrev(index) ? t_.movieAt(index - 1) : nullptr;
    const KDQuartzMoviePtr after = t_.sharesNext(index) ? t_.movieAt(index + 1) : nullptr;
    // A connected clip keeps at least a second of its own: the effect gives way.
    const double d = limitedShare(*object, duration, before, after, true);
    // Must be read before the object gets its new duration, or the clips would be given back the
    // wrong amount.
    const double oldShare = object->duration() / n;
    if (before)
        before->setDuration(before->duration() + oldShare - d / n);
    if (after) {
        // The clip behind the effect also has its real start moved ahead of its track start by the
        // new share; the clip in front needs only its length changed.
        after->setDuration(after->duration() + oldShare - d / n);
        after->setRealTrackStart(after->trackStart() - d / n);
    }
    object->setDuration(d);
}

KDEditResult EffectApplying::updateQuartzObjectAtIndex(int64_t index, double duration)
{
    const auto object = t_.at(index);
    // A clip's length comes from its trim; a duration must be a number of seconds.
    if (!object)
        return KDEditResult::refused(QStringLiteral("there is no effect at that place"));
    if (object->isVideo())
        return KDEditResult::refused(QStringLiteral("a movie clip takes its length from its trim"));
    if (!TimeRules::isPositiveLength(duration))
        return KDEditResult::refused(QStringLiteral("a length must be a positive number of seconds"));
    // An effect of several photos may come out shorter than asked when a joined clip limits it,
    // and the edit still counts as done. A one-photo object has no share to settle.
    if (object->needImageCount() != 1)
        setSharedDuration(index, duration);
    else
        object->setDuration(duration);
    t_.finishEdit(index - 1);
    return KDEditResult::doneAt(index);
}

void EffectApplying::applyDurationToAllMotion(double seconds)
{
    // NaN, infinite and negative lengths leave the storyboard alone; zero is accepted.
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    for (const auto& item : t_.medias()) {
        const auto object = std::static_pointer_cast<KDQuartzObject>(item);
        if (object->needImageCount() == 1 && !object->isVideo())
            object->setDuration(seconds);
    }
    t_.finishEdit(0);
}

void EffectApplying::applyDurationToAllTransition(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    // Clip lengths are updated on the way, so a clip between two transitions serves the first one
    // first. With 3 seconds left, a minimum of 1 and two transitions of 2 seconds, asking for 8
    // gives the first 6; the clip is then down to 1 second and the second stays at 2.
    for (int64_t i = 0; i < t_.count(); ++i) {
        if (t_.at(i)->needImageCount() == 2)
            setSharedDuration(i, seconds);
    }
    t_.finishEdit(0);
}

void EffectApplying::spinOffQuartzObjectAtIndex(int64_t index)
{
    const auto object = t_.at(index);
    if (!object)
        return;
    // A single photo cannot be split, so a motion just loses its effect and a clip stays as it is.
    // Objects of several photos are broken up into their photos.
    if (object->needImageCount() == 1) {
        if (object->isMotion())
            object->replaceQuartzName(QuartzManager::noneEffectName());
        return;
    }
    t_.splitIntoPhotos(index);
    t_.finishEdit(index - 1);
}
