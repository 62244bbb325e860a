/*
 * Takes one photo cell out of the storyboard and rejoins the objects around it. deleteImage
 * settles on the first object holding the cell, drops an unfilled end where needed, then picks a
 * routine by how many photos that object needs: one, two or more. Neighbours can overlap on a
 * cell, so the routines also edit, shorten or remove the objects that follow, and tell movie clips
 * which neighbour they lose or gain. Indexes refer to the live track and shift with each removal,
 * so the order of lookups and removals matters.
 */
#include "StoryboardDeletion.h"

#include "KDVideoTrack.h"

void StoryboardDeletion::deleteImage(int64_t index, int64_t offset)
{
    int64_t i = index;
    int64_t k = offset;
    // A cell shared with the object before is named through that object.
    while (k == 0 && t_.sharesPrev(i)) {
        --i;
        k = t_.at(i)->imageCount() - 1;
    }
    const auto object = t_.at(i);
    // A place without a cell leaves the storyboard as it is.
    if (!object || k < 0 || k >= object->imageCount() || (object->needImageCount() == 1 && k != 0))
        return;
    // This cannot shift i: an end holding only a shared photo was walked back from above, so it
    // lies after i.
    dropUnfilledEnd(i, object->imageAtIndex(k));
    // The needed count decides, not the held one: in a theme of three holding two photos, offset 1
    // is not the last place and goes to deleteNonLastOfTheme.
    const int64_t n = object->needImageCount();
    if (n == 1)
        deleteOfMotion(i);
    else if (n == 2)
        deleteOfTransition(i, k);
    else if (k == n - 1)
        deleteLastOfTheme(i, k);
    else
        deleteNonLastOfTheme(i, k);
}

void StoryboardDeletion::dropUnfilledEnd(int64_t index, const KDImagePtr& cell)
{
    const int64_t last = t_.count() - 1;
    const auto end = t_.at(last);
    if (end && end->needImageCount() >= 2 && end->imageCount() == 1 && t_.sharesPrev(last)
        && (end->firstImage() == cell || index + 1 == last))
        t_.removeAt(last);
}

void StoryboardDeletion::dropToMotion(int64_t index, int64_t offset)
{
    const auto object = t_.at(index);
    object->removeImageAtIndex(offset);
    t_.becomeMotion(*object);
}

void StoryboardDeletion::deleteOfMotion(int64_t i)
{
    if (!t_.sharesNext(i)) {
        t_.removeAt(i);
        return;
    }
    const auto p = t_.at(i - 1);
    // The follower has no full object to borrow a photo from. Once the motion is gone the follower
    // sits at i and is the first holder of the cell, so the deletion runs again on it.
    if (!p || !p->hasEnoughImages()) {
        t_.removeAt(i);
        deleteImage(i, 0);
        return;
    }
    // Deleting B from [A] [B] [B,C] gives [A] [A,C].
    t_.removeAt(i);
    startOnPreviousCell(i);
}

void StoryboardDeletion::startOnPreviousCell(int64_t i)
{
    t_.at(i)->replaceFirstImageWithImage(t_.at(i - 1)->lastImage());
    if (auto movie = t_.movieAt(i - 1))
        movie->connectRightObject(*t_.at(i));
}

void StoryboardDeletion::deleteOfTransition(int64_t i, int64_t k)
{
    const auto o = t_.at(i);
    // The first photo goes. After the walk back it is not shared with the object before, so a full
    // object there can lend its last cell.
    if (k == 0) {
        const auto p = t_.at(i - 1);
        if (p && p->hasEnoughImages()) {
            startOnPreviousCell(i);
        } else if (t_.sharesNext(i)) {
            const auto x = t_.at(i + 1);
            // The one-photo object still shows the second photo, so the transition can go without
            // losing it.
            if (x->needImageCount() == 1) {
                if (auto movie = t_.movieAt(i + 1))
                    movie->disConnectLeftObject(*o);
                t_.removeAt(i);
            } else {
                dropToMotion(i, 0);
            }
        } else if (!o->hasEnoughImages()) {
            // The transition held only the deleted photo.
            t_.removeAt(i);
        } else {
            dropToMotion(i, 0);
        }
        return;
    }

    // The neighbours are fetched before any removal, while i - 1 and i + 1 still name them.
    const bool sharesPrev = t_.sharesPrev(i);
    const auto p = sharesPrev ? t_.at(i - 1) : nullptr;
    const auto prevMovie = sharesPrev ? t_.movieAt(i - 1) : nullptr;
    // The transition gives up: removed when a one-photo object before it shows its first
    // photo, else it shows that photo itself.
    auto giveUp = [&] {
        if (p && p->needImageCount() == 1) {
            if (prevMovie)
                prevMovie->disConnectRightObject(*o);
            t_.removeAt(i);
        } else {
            dropToMotion(i, k);
        }
    };

    if (!t_.sharesNext(i)) {
        // Borrowing the next object's first photo makes the two overlap: [A,B] [C] becomes [A,C]
        // [C].
        if (const auto h = t_.at(i + 1)) {
            o->replaceLastImageWithImage(h->firstImage());
            if (auto movie = t_.movieAt(i + 1))
                movie->connectLeftObject(*o);
        } else {
            giveUp();
        }
        return;
    }

    const auto x = t_.at(i + 1);
    if (x->needImageCount() == 1) {
        const auto y = t_.at(i + 2);
        // A theme behind the one-photo object takes over the transition's first photo: [A,B] [B]
        // [B,C,D] becomes [A,C,D]. The higher index is removed first so that i stays valid.
        if (t_.sharesNext(i + 1) && y->needImageCount() != 2) {
            if (prevMovie) {
                prevMovie->disConnectRightObject(*o);
                prevMovie->connectRightObject(*y);
            }
            t_.removeAt(i + 1);
            t_.removeAt(i);
            y->replaceFirstImageWithImage(o->firstImage());
        } else if (t_.sharesNext(i + 1)) {
            // Two transitions around the one-photo object merge: [A,B] [B] [B,C] becomes [A,C]. A
            // clip after the second one is at i + 3 only until the removals, so it is reconnected
            // first.
            if (t_.sharesNext(i + 2)) {
                if (auto movie = t_.movieAt(i + 3)) {
                    movie->disConnectLeftObject(*y);
                    movie->connectLeftObject(*o);
                }
            }
            t_.removeAt(i + 2);
            t_.removeAt(i + 1);
            o->replaceLastImageWithImage(y->lastImage());
        } else if (y) {
            t_.removeAt(i + 1);
            // After the removal, i + 1 names the object that was at i + 2.
            if (auto movie = t_.movieAt(i + 1))
                movie->connectLeftObject(*o);
            o->replaceLastImageWithImage(y->firstImage());
        } else {
            t_.removeAt(i + 1);
            giveUp();
        }
    } else if (x->hasEnoughImages()) {
        // A full follower needs a new first photo. From [A,B] [B,C] it gets A; the transition goes
        // if the object before already shows A, else it stays as a motion showing A.
        if (sharesPrev) {
            if (prevMovie) {
                prevMovie->disConnectRightObject(*o);
                prevMovie->connectRightObject(*x);
            }
            t_.removeAt(i);
            x->replaceFirstImageWithImage(p->lastImage());
        } else {
            dropToMotion(i, k);
            x->replaceFirstImageWithImage(o->firstImage());
        }
    } else {
        // An unfilled follower loses the photo outright, and the transition then ends on whatever
        // it begins with next.
        x->removeImageAtIndex(0);
        if (x->imageCount() > 0) {
            o->replaceLastImageWithImage(x->firstImage());
        } else {
            t_.removeAt(i + 1);
            giveUp();
        }
    }
}

void StoryboardDeletion::deleteLastOfTheme(int64_t i, int64_t k)
{
    const auto o = t_.at(i);
    if (!t_.sharesNext(i)) {
        if (const auto h = t_.at(i + 1)) {
            o->replaceLastImageWithImage(h->firstImage());
            if (auto movie = t_.movieAt(i + 1))
                movie->connectLeftObject(*o);
        } else {
            // With nothing after it to borrow from, the theme ends the storyboard one photo short.
            o->removeImageAtIndex(k);
        }
        return;
    }
    const auto x = t_.at(i + 1);
    // The theme swallows a transition that overlaps it: [A,B,C] [C,D] becomes [A,B,D].
    if (x->needImageCount() == 2) {
        if (t_.sharesNext(i + 1)) {
            if (auto movie = t_.movieAt(i + 2)) {
                movie->disConnectLeftObject(*x);
                movie->connectLeftObject(*o);
            }
        }
        t_.removeAt(i + 1);
        o->replaceLastImageWithImage(x->lastImage());
        return;
    }
    if (x->needImageCount() == 1) {
        const auto y = t_.at(i + 2);
        if (!t_.sharesNext(i + 1)) {
            t_.removeAt(i + 1);
            if (y) {
                o->replaceLastImageWithImage(y->firstImage());
                if (auto movie = t_.movieAt(i + 1))
                    movie->connectLeftObject(*o);
            } else {
                o->removeImageAtIndex(k);
            }
        } else if (y->needImageCount() == 2) {
            if (t_.sharesNext(i + 2)) {
                if (auto movie = t_.movieAt(i + 3)) {
                    movie->disConnectLeftObject(*y);
                    movie->connectLeftObject(*o);
                }
            }
            t_.removeAt(i + 2);
            t_.removeAt(i + 1);
            o->replaceLastImageWithImage(y->lastImage());
        } else {
            // The second theme loses its first photo and also the last one if the next object
            // shares it; that object keeps showing it. [A,B,C] [C] [C,D,E] [E,F] becomes [A,B,D]
            // [D] [E,F].
            if (t_.sharesNext(i + 2)) {
                if (auto movie = t_.movieAt(i + 3))
                    movie->disConnectLeftObject(*y);
                y->removeImageAtIndex(y->imageCount() - 1);
            }
            y->removeImageAtIndex(0);
            if (y->imageCount() == 0) {
                t_.removeAt(i + 2);
                t_.removeAt(i + 1);
                o->removeImageAtIndex(k);
            } else {
                t_.removeAt(i + 1);
                o->replaceLastImageWithImage(y->firstImage());
            }
        }
        return;
    }
    // A theme after the theme.
    if (t_.sharesNext(i + 1)) {
        // The same shortening as above, without a one-photo object in between.
        if (auto movie = t_.movieAt(i + 2))
            movie->disConnectLeftObject(*x);
        x->removeImageAtIndex(x->imageCount() - 1);
    }
    x->removeImageAtIndex(0);
    if (x->imageCount() == 0) {
        t_.removeAt(i + 1);
        o->removeImageAtIndex(k);
    } else {
        o->replaceLastImageWithImage(x->firstImage());
    }
}

void StoryboardDeletion::deleteNonLastOfTheme(int64_t i, int64_t k)
{
    const auto o = t_.at(i);
    if (k == 0) {
        const auto p = t_.at(i - 1);
        if (p && p->hasEnoughImages()) {
            startOnPreviousCell(i);
            return;
        }
    }
    if (!t_.sharesNext(i)) {
        // A full theme closes the gap and refills from the next object: [A,B,C] [D] without B
        // becomes [A,C,D] [D].
        if (o->hasEnoughImages()) {
            o->removeImageAtIndex(k);
            if (const auto h = t_.at(i + 1)) {
                o->addImage(h->firstImage());
                if (auto movie = t_.movieAt(i + 1))
                    movie->connectLeftObject(*o);
            }
        } else if (o->imageCount() < 2) {
            t_.removeAt(i);
        } else {
            o->removeImageAtIndex(k);
        }
        return;
    }
    const auto x = t_.at(i + 1);
    if (x->needImageCount() == 2) {
        // Looked up before the removal, which would move the clip to i + 1.
        const auto z = t_.sharesNext(i + 1) ? t_.movieAt(i + 2) : nullptr;
        t_.removeAt(i + 1);
        o->removeImageAtIndex(k);
        o->addImage(x->lastImage());
        if (z) {
            z->disConnectLeftObject(*x);
            z->connectLeftObject(*o);
        }
        return;
    }
    // The follower keeps the shared photo, so the theme gives it up along with the deleted one:
    // [A,B,C] [C] without B becomes [A] [C].
    if (auto movie = t_.movieAt(i + 1))
        movie->disConnectLeftObject(*o);
    o->removeImageAtIndex(o->imageCount() - 1);
    o->removeImageAtIndex(k);
}
