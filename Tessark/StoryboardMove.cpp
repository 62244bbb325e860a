/*
 * Moves selected photo cells to another place by rewriting which cell each slot shows, while the
 * objects themselves stay where they are. moveImages lists the slots, reorders the cells between
 * selection and target, and writes them back; slots left over are closed by recursiveRemoveImage.
 * Movie clips are then no longer sure to sit on their own thumbnails.
 * modifyMoviePositionAfterMoving, a separate step, collects the clips that were taken off or show
 * a foreign cell and sets them down where their thumbnails now are. The two steps are linked by
 * the track's remembered thumbnails and its list of deleted movies.
 */
#include "StoryboardMove.h"

#include "JYConfig.h"
#include "KDVideoTrack.h"

#include <QuartzManager.h>
#include <algorithm>
#include <set>

namespace {

double endOf(const KDObject& item)
{
    return item.trackStart() + item.duration();
}

} // namespace

// ---- cell slots -----------------------------------------------------------------------------

std::vector<StoryboardMove::Slot> StoryboardMove::cellSlots() const
{
    // One slot stands for one cell, named by its first holder, with the other places that show it
    // in shared. [A,B] [B] [B,C] gives three slots: (0,0), (0,1) shared with (1,0) and (2,0), and
    // (2,1).
    std::vector<Slot> result;
    const int64_t count = t_.count();
    for (int64_t j = 0; j < count; ++j) {
        const auto object = t_.at(j);
        const int64_t cells = object->imageCount();
        // Offset 0 is skipped when the object before already lists that cell.
        for (int64_t m = (t_.sharesPrev(j) ? 1 : 0); m < cells; ++m) {
            Slot slot { { j, m }, {} };
            if (m == cells - 1 && t_.sharesNext(j)) {
                slot.shared.push_back({ j + 1, 0 });
                if (t_.at(j + 1)->needImageCount() == 1 && t_.sharesNext(j + 1))
                    slot.shared.push_back({ j + 2, 0 });
            }
            result.push_back(std::move(slot));
        }
    }
    return result;
}

// Slots are named by first holders, so places must be brought to the same form before they are
// compared with them.
StoryboardMove::Position StoryboardMove::firstHolder(Position place) const
{
    while (place.offset == 0 && t_.sharesPrev(place.index)) {
        --place.index;
        place.offset = t_.at(place.index)->imageCount() - 1;
    }
    return place;
}

KDEditResult StoryboardMove::moveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset)
{
    const int64_t count = t_.count();
    if (count == 0 || toIndex < 0 || toOffset < 0 || toIndex > count)
        return KDEditResult::refused(QStringLiteral("the target is no place of the storyboard"));
    Position destination { toIndex, toOffset };
    // A target index equal to the count means the end: the free place of an unfilled last object,
    // else a place beyond all objects. Apart from that, an offset one past the last cell is
    // accepted just in the last object.
    const auto last = t_.at(count - 1);
    if (toIndex == count && !last->hasEnoughImages())
        destination = { count - 1, last->imageCount() };
    else if (toIndex == count)
        destination = { count, 0 };
    else if (toOffset >= t_.at(toIndex)->imageCount() && !(toIndex == count - 1 && toOffset == last->imageCount()))
        return KDEditResult::refused(QStringLiteral("the target is no place of the storyboard"));
    if (destination.index < count && destination.offset < t_.at(destination.index)->imageCount())
        destination = firstHolder(destination);

    // The selected cells, in storyboard order; a stale place refuses the whole move.
    std::vector<Position> selected;
    for (const int64_t index : selection.quartzIndexes) {
        const auto object = t_.at(index);
        const auto offsets = selection.imageIndexes.find(index);
        if (!object || offsets == selection.imageIndexes.end())
            return KDEditResult::refused(QStringLiteral("the selection names a place that does not exist"));
        for (const int64_t offset : offsets->second) {
            if (offset < 0 || offset >= object->imageCount())
                return KDEditResult::refused(QStringLiteral("the selection names a place that does not exist"));
            selected.push_back(firstHolder({ index, offset }));
        }
    }
    // A shared cell selected through two objects has become the same place twice and must count
    // once.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    if (selected.empty())
        return KDEditResult::refused(QStringLiteral("nothing is selected"));

    // Remembered before any cell changes hands, because thumbnails are what later tie a clip to
    // its new place.
    t_.rememberMovieThumbnails();
    const auto all = cellSlots();
    // Only slots between the selection and the target change; those outside keep their cells.
    const Position start = std::min(selected.front(), destination);
    const Position end = std::max(selected.back(), destination);
    std::vector<const Slot*> range;
    for (const Slot& slot : all) {
        if (slot.at >= start && slot.at <= end)
            range.push_back(&slot);
    }

    std::vector<KDImagePtr> before;
    std::vector<KDImagePtr> moving;
    std::vector<KDImagePtr> after;
    // A cell object found in several slots is placed once, so order can come out shorter than
    // range.
    std::set<const KDImage*> taken;
    for (const Position& place : selected) {
        const auto cell = t_.at(place.index)->imageAtIndex(place.offset);
        if (taken.insert(cell.get()).second)
            moving.push_back(cell);
    }
    // Moving B before D in A B C D E gives the range B C D, with C before, B moving and D after,
    // and so A C B D E.
    for (const Slot* slot : range) {
        const auto cell = t_.at(slot->at.index)->imageAtIndex(slot->at.offset);
        if (!taken.insert(cell.get()).second)
            continue;
        (slot->at < destination ? before : after).push_back(cell);
    }
    std::vector<KDImagePtr> order = std::move(before);
    order.insert(order.end(), moving.begin(), moving.end());
    order.insert(order.end(), after.begin(), after.end());

    for (size_t q = 0; q < order.size() && q < range.size(); ++q) {
        const Slot& slot = *range[q];
        t_.at(slot.at.index)->replaceImageAtIndex(slot.at.offset, order[q]);
        // Every holder of the slot gets the same cell, otherwise the overlap would break.
        for (const Position& place : slot.shared)
            t_.at(place.index)->replaceImageAtIndex(place.offset, order[q]);
    }
    // Surplus slots are closed from the back, so the places still to be closed keep their indexes.
    for (size_t q = range.size(); q-- > order.size();)
        recursiveRemoveImage(range[q]->at.index, range[q]->at.offset);

    // Where the moved cells now begin.
    const auto now = cellSlots();
    int64_t target = 0;
    while (target < static_cast<int64_t>(now.size()) && now[static_cast<size_t>(target)].at < destination)
        ++target;
    // Selected cells that stood before the target have left that side. With B moved before D
    // above, three slots precede D and one was selected, so B now begins at slot 2.
    target -= std::count_if(selected.begin(), selected.end(), [&](const Position& p) { return p < destination; });
    if (!now.empty()) {
        target = std::clamp<int64_t>(target, 0, static_cast<int64_t>(now.size()) - 1);
        toIndex = now[static_cast<size_t>(target)].at.index;
        toOffset = now[static_cast<size_t>(target)].at.offset;
    }
    return KDEditResult::doneAt(toIndex, static_cast<int64_t>(selected.size()));
}

// ---- shifting cells -------------------------------------------------------------------------

void StoryboardMove::takeOff(const KDQuartzObjectPtr& object, int64_t index)
{
    if (auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(object)) {
        movie->disConnectBothSide();
        t_.deletedMovieArray_.push_back(movie);
    }
    t_.removeAt(index);
}

// Takes out the cell at (i, k) and pulls the cells behind it one place forward through the
// following objects. Photo counts hold up to the end of the storyboard, where an object left empty
// is taken off. [A] [B] [C] without A becomes [B] [C].
void StoryboardMove::recursiveRemoveImage(int64_t i, int64_t k)
{
    const auto o = t_.at(i);
    if (!o || k < 0 || k >= o->imageCount())
        return;
    // The removal comes first, since it makes the room that the appended cell needs.
    auto dropAndAppend = [&](const KDImagePtr& f) {
        o->removeImageAtIndex(k);
        if (f && o->imageCount() < o->needImageCount())
            o->addImage(f);
    };

    if (t_.hasSameImageWithNextTwoQuartzObjectAtIndex(i)) {
        const auto x = t_.at(i + 1);
        recursiveRemoveImage(i + 2, 0);
        // Three objects overlap here, so the third one's first cell is the shared one until the
        // recursion has run. Only then is it the cell that the other two need.
        if (const auto y = t_.at(i + 2); y && y->imageCount() > 0) {
            const auto f = y->firstImage();
            x->removeImageAtIndex(0);
            x->addImage(f);
            dropAndAppend(f);
        } else {
            x->removeImageAtIndex(0);
            takeOff(x, i + 1);
            o->removeImageAtIndex(k);
            if (o->imageCount() == 0)
                takeOff(o, i);
        }
        return;
    }
    if (t_.sharesNext(i) && t_.at(i + 1)->imageCount() == 1) {
        const auto x = t_.at(i + 1);
        if (const auto y = t_.at(i + 2)) {
            // This object does not overlap the two before it, so its first cell is read before the
            // recursion replaces it.
            const auto f = y->firstImage();
            recursiveRemoveImage(i + 2, 0);
            x->removeImageAtIndex(0);
            x->addImage(f);
            dropAndAppend(f);
        } else {
            x->removeImageAtIndex(0);
            takeOff(x, i + 1);
            o->removeImageAtIndex(k);
            if (o->imageCount() == 0)
                takeOff(o, i);
        }
        return;
    }
    if (t_.sharesNext(i)) {
        // The recursion gives the follower a new first cell, and taking that one over restores the
        // overlap.
        recursiveRemoveImage(i + 1, 0);
        dropAndAppend(t_.at(i + 1) ? t_.at(i + 1)->firstImage() : nullptr);
        return;
    }
    if (const auto h = t_.at(i + 1)) {
        const auto f = h->firstImage();
        recursiveRemoveImage(i + 1, 0);
        dropAndAppend(f);
        return;
    }
    o->removeImageAtIndex(k);
    if (o->imageCount() == 0)
        takeOff(o, i);
}

// ---- movie fix-up ---------------------------------------------------------------------------

const KDQuartzMovie* StoryboardMove::thumbnailOwner(const KDImagePtr& cell) const
{
    // Cells are matched by identity against the remembered list; null means the cell is no clip's
    // thumbnail.
    if (!cell || !t_.movieThumbnails_)
        return nullptr;
    for (const auto& [thumbnail, movie] : *t_.movieThumbnails_) {
        if (thumbnail == cell)
            return movie.get();
    }
    return nullptr;
}

// Collects the clips that need a new place, each paired with the original movie, because
// thumbnailOwner answers with the original while a copy may be set down.
std::vector<StoryboardMove::Gathered> StoryboardMove::gatherMovies()
{
    std::vector<Gathered> gathered;
    for (auto& movie : t_.deletedMovieArray_)
        gathered.push_back({ movie.get(), movie });
    t_.deletedMovieArray_.clear();

    for (int64_t j = 0; j < t_.count(); ++j) {
        const auto movie = t_.movieAt(j);
        if (!movie)
            continue;
        const auto cell = movie->firstImage();
        const KDQuartzMovie* owner = thumbnailOwner(cell);
        if (owner == movie.get())
            continue;
        auto copy = std::static_pointer_cast<KDQuartzMovie>(movie->copy());
        gathered.push_back({ movie.get(), copy });
        // A clip showing an ordinary photo becomes a one-photo object without effect. One showing
        // another clip's thumbnail stays, to be replaced by that clip in placeMovie.
        if (!owner) {
            auto none = t_.newObject(
                QuartzManager::noneEffectName(), 1, movie->trackStart(), JYConfig::imageDefaultDuration());
            if (cell)
                none->addImage(cell);
            t_.replaceObjectInMediasAtIndex(j, none);
            t_.relayFrom(j);
        }
    }
    // Each clip goes back to its full trimmed length, 5 for a trim from 2 to 7, before it is tied
    // to new neighbours.
    for (auto& entry : gathered) {
        entry.clip->setDuration(entry.clip->trimStop() - entry.clip->trimStart());
        entry.clip->setRealTrackStart(entry.clip->trackStart());
    }
    return gathered;
}

// Sets down at most one gathered clip at object j, on the last of its cells that is another clip's
// thumbnail. False means that nothing was placed.
bool StoryboardMove::placeMovie(int64_t j, std::vector<Gathered>& gathered)
{
    const auto o = t_.at(j);
    const auto cells = o->images();
    int64_t k = -1;
    const KDQuartzMovie* owner = nullptr;
    for (int64_t m = static_cast<int64_t>(cells.size()) - 1; m >= 0; --m) {
        const KDQuartzMovie* candidate = thumbnailOwner(cells[static_cast<size_t>(m)]);
        if (candidate && candidate != o.get()) {
            k = m;
            owner = candidate;
            break;
        }
    }
    if (!owner)
        return false;
    const auto found
        = std::find_if(gathered.begin(), gathered.end(), [owner](const Gathered& g) { return g.original == owner; });
    if (found == gathered.end())
        return false;
    const auto n = o->needImageCount();
    const auto c = cells[static_cast<size_t>(k)];
    const KDQuartzMoviePtr m = found->clip;
    auto takeCell = [&m](const KDImagePtr& cell) {
        m->removeAllImages();
        m->addImage(cell);
    };

    // A one-photo object is simply replaced by the clip, which inherits its start and its
    // overlaps.
    if (k == 0 && n == 1) {
        takeCell(c);
        m->setTrackStart(o->trackStart());
        t_.replaceObjectInMediasAtIndex(j, m);
        if (t_.sharesNext(j))
            m->connectRightObject(*t_.at(j + 1));
        if (t_.sharesPrev(j))
            m->connectLeftObject(*t_.at(j - 1));
        else
            m->setRealTrackStart(m->trackStart());
    } else if (k == 0) {
        // The object before holds this cell too and is visited next, as the caller walks
        // backwards.
        if (t_.sharesPrev(j))
            return false;
        takeCell(c);
        m->connectRightObject(*o);
        t_.insertAt(m, j);
    } else if (k == n - 1) {
        if (t_.sharesNext(j) && t_.at(j + 1)->needImageCount() == 1)
            return false;
        takeCell(c);
        m->setTrackStart(endOf(*o));
        m->connectLeftObject(*o);
        // The right neighbour is still at j + 1 here; the insertion below moves it on.
        if (t_.sharesNext(j))
            m->connectRightObject(*t_.at(j + 1));
        t_.insertAt(m, j + 1);
    } else {
        const auto x = t_.at(j + 1);
        if (!t_.sharesNext(j)) {
            o->removeImageAtIndex(k);
            takeCell(c);
            m->setTrackStart(endOf(*o));
            // At the end of the storyboard, a theme now just one photo short takes the thumbnail
            // back as its last cell and overlaps the clip: [A,M,B] becomes [A,B,M] followed by M.
            if (o->needImageCount() - o->imageCount() == 1 && !x) {
                o->addImage(c);
                m->connectLeftObject(*o);
            }
            t_.insertAt(m, j + 1);
        } else if (x->needImageCount() == 1 && !x->isVideo()) {
            m->connectLeftObject(*o);
            takeCell(c);
            if (t_.sharesNext(j + 1)) {
                const auto y = t_.at(j + 2);
                y->replaceFirstImageWithImage(c);
                m->connectRightObject(*y);
            }
            t_.replaceObjectInMediasAtIndex(j + 1, m);
            o->removeImageAtIndex(k);
            o->addImage(c);
        } else if (x->isVideo()) {
            // The clip that follows keeps the shared cell B, so [A,M,B] shrinks to [A] and the new
            // clip goes in between.
            std::static_pointer_cast<KDQuartzMovie>(x)->disConnectLeftObject(*o);
            o->removeImageAtIndex(o->imageCount() - 1);
            o->removeImageAtIndex(k);
            takeCell(c);
            t_.insertAt(m, j + 1);
        } else {
            // The thumbnail becomes the overlap on both sides of the clip: [A,M,B] [B,C] becomes
            // [A,B,M] M [M,C].
            o->removeImageAtIndex(k);
            o->addImage(c);
            x->replaceFirstImageWithImage(c);
            takeCell(c);
            m->connectRightObject(*x);
            m->connectLeftObject(*o);
            t_.insertAt(m, j + 1);
        }
    }
    gathered.erase(found);
    t_.relayFrom(j);
    return true;
}

void StoryboardMove::modifyMoviePositionAfterMoving()
{
    t_.rememberMovieThumbnails();
    auto gathered = gatherMovies();
    // Walking backwards keeps the objects still to be visited in place when a clip is inserted at
    // j or j + 1.
    for (int64_t j = t_.count() - 1; j >= 0 && !gathered.empty(); --j)
        placeMovie(j, gathered);
    t_.movieThumbnails_.reset();
}
