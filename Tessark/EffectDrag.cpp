/*
 * Takes one object out of the storyboard, mends the gap it leaves and fits it in at the new place.
 * Neighbouring objects can share a photo cell, the last cell of one being the first of the next,
 * so a move must settle who keeps a shared cell. `drag` checks the request and hands over by kind:
 * clips, one-photo motions, two-photo transitions, and the rest as themes. The handlers read the
 * sharing before `removeAt`, which shifts the indices, and then adjust the new neighbours before
 * inserting. Movie clips are also tied to objects that show their thumbnail cell, and those ties
 * must follow when a cell changes hands.
 */
#include "EffectDrag.h"

#include "KDVideoTrack.h"
#include "StoryboardMove.h"

KDEditResult EffectDrag::drag(int64_t index, int64_t toIndex)
{
    const int64_t count = t_.count();
    const auto object = t_.at(index);
    if (!object || toIndex < 0 || toIndex > count)
        return KDEditResult::refused(QStringLiteral("there is no effect or no place there"));
    // Places are counted as they will be once the object is out: `drag(1, 4)` gives 3 and `drag(3,
    // 1)` gives 1. `drag(1, 2)` gives 1, the place the object already has, and is refused below.
    const int64_t to = index < toIndex ? toIndex - 1 : toIndex;
    if (to == index)
        return KDEditResult::refused(QStringLiteral("the effect is in that place already"));
    // A transition needs a complete object before its new place.
    const auto before = t_.at(to - 1 < index ? to - 1 : to);
    const bool transition = object->needImageCount() == 2 && !object->isVideo();
    // `before` is the object that will stand at `to - 1` after the removal. With index 1 and to 3
    // that is the one now at 3, which slides down to 2. Place 0 has nothing before it.
    if (transition && (!before || !before->hasEnoughImages() || to == 0))
        return KDEditResult::refused(QStringLiteral("a transition needs a complete effect before it"));
    if (object->needImageCount() == 1 && object->imageCount() != 1)
        return KDEditResult::refused(QStringLiteral("the effect holds no photo"));
    // The refusals all lie above this line, so a refused drag leaves the storyboard as it was.
    t_.rememberMovieThumbnails();
    if (object->isVideo())
        dragMovie(index, to);
    else if (object->needImageCount() == 1)
        dragMotion(index, to);
    else if (transition)
        dragTrans(index, to);
    else
        dragStyle(index, to);
    // The handlers may clamp `to` or step past a clip, so the final index is looked up by object
    // and not taken from `to`.
    return KDEditResult::doneAt(t_.indexOfMedia(object.get()));
}

// ---- movie clips and motions ----------------------------------------------------------------

void EffectDrag::dragMovie(int64_t i, int64_t to)
{
    const auto movie = std::static_pointer_cast<KDQuartzMovie>(t_.at(i));
    if (movie->imageCount() != 1)
        return;
    const auto thumbnail = movie->firstImage();
    // The clip takes its thumbnail cell along, so the previous object drops that cell if it shared
    // it. This can leave it one cell short until the gap is closed further down.
    if (t_.sharesPrev(i))
        t_.at(i - 1)->removeImageAtIndex(t_.at(i - 1)->imageCount() - 1);
    // Both flags are read while the clip is still in place. After `removeAt` the former next
    // object stands at i and its own neighbour at i + 1.
    const bool sharedNext = t_.sharesNext(i);
    const bool nextSharesNext = sharedNext && t_.sharesNext(i + 1);
    t_.removeAt(i);
    movie->disConnectBothSide();
    if (sharedNext) {
        const auto r = t_.at(i);
        const auto p = t_.at(i - 1);
        // A complete previous object lends its last cell to the next one, so the two now share it:
        // motion A, the clip, and a transition from the clip to B become motion A and transition
        // A-B.
        if (p && p->hasEnoughImages()) {
            r->replaceFirstImageWithImage(p->lastImage());
        } else {
            // With no cell to borrow, the next object gives up the clip's cell and also a last
            // cell that its own neighbour shows. A transition shared on both sides goes from two
            // cells to none and is removed, which moves a later target down by one.
            if (nextSharesNext) {
                if (auto next = t_.movieAt(i + 1))
                    next->disConnectLeftObject(*r);
                r->removeImageAtIndex(r->imageCount() - 1);
            }
            r->removeImageAtIndex(0);
            if (r->imageCount() == 0) {
                t_.removeAt(i);
                if (i < to)
                    --to;
            }
        }
    }
    const auto p = t_.at(i - 1);
    const auto r = t_.at(i);
    // Closes the gap when the previous object lacks exactly one cell: a transition left with only
    // A takes B from the next object and becomes A-B, sharing B with it.
    if (p && r && p->needImageCount() - p->imageCount() == 1 && r->imageCount() > 0) {
        p->addImage(r->firstImage());
        if (auto next = t_.movieAt(i))
            next->connectLeftObject(*p);
    }
    to = std::min(to, t_.count());
    insertNoneEmptyMotion(movie, to);
}

// A photo that a neighbour also shows stays with that neighbour, and the motion travels empty,
// carrying only its name. Otherwise the photo goes along. Sharing is read before `removeAt`,
// because afterwards i names another object.
void EffectDrag::dragMotion(int64_t i, int64_t to)
{
    const auto motion = t_.at(i);
    if (motion->imageCount() != 1)
        return;
    const bool shared = t_.sharesPrev(i) || t_.sharesNext(i);
    t_.removeAt(i);
    to = std::min(to, t_.count());
    if (shared) {
        motion->removeAllImages();
        insertEmptyDragMotion(motion, to);
    } else {
        insertNoneEmptyMotion(motion, to);
    }
}

// Inserts a motion or clip that holds exactly one cell, which both callers check first. Two
// neighbours that shared a cell cannot go on sharing it with `m` between them, so one takes the
// cell of `m` and the other keeps the old one.
void EffectDrag::insertNoneEmptyMotion(const KDQuartzObjectPtr& m, int64_t a)
{
    const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(m);
    const auto cell = m->firstImage();
    if (a >= t_.count()) {
        const auto last = t_.at(t_.count() - 1);
        // An object at the end that is one cell short is completed by the newcomer's cell, which
        // the two then share.
        if (last && last->needImageCount() - last->imageCount() == 1) {
            last->addImage(cell);
            if (movie)
                movie->connectLeftObject(*last);
        }
        t_.append(m);
        return;
    }
    if (t_.sharesPrev(a)) {
        const auto q = t_.at(a - 1);
        const auto r = t_.at(a);
        // The previous object gives way if it is a transition, or a theme followed by a one-photo
        // object. Inserting C between transition A-B and motion B gives A-C, C, B, so the motion
        // keeps its photo.
        if (q->needImageCount() == 2 || (q->needImageCount() >= 3 && r->needImageCount() == 1)) {
            if (auto next = t_.movieAt(a))
                next->disConnectLeftObject(*q);
            q->replaceLastImageWithImage(cell);
            if (movie)
                movie->connectLeftObject(*q);
        } else {
            if (auto previous = t_.movieAt(a - 1))
                previous->disConnectRightObject(*r);
            // In the remaining cases the next object gives way: inserting C between motion A and
            // transition A-B gives A, C, C-B.
            r->replaceFirstImageWithImage(cell);
            if (movie)
                movie->connectRightObject(*r);
        }
    } else if (const auto q = t_.at(a - 1); q && q->needImageCount() - q->imageCount() == 1) {
        q->addImage(cell);
        if (movie)
            movie->connectLeftObject(*q);
    }
    t_.insertAt(m, a);
}

// Finds a photo for a motion that left its own behind. Either it borrows a cell from a
// neighbouring transition or theme and is inserted, or a plain motion already at that place takes
// over its name. In the second case `m` itself is not put back.
void EffectDrag::insertEmptyDragMotion(const KDQuartzObjectPtr& m, int64_t a)
{
    auto plainMotion
        = [](const KDQuartzObjectPtr& object) { return object && object->needImageCount() == 1 && !object->isVideo(); };
    const QString name = m->quartzName();
    const auto q = t_.at(a - 1);
    const auto r = t_.at(a);
    if (r && t_.sharesPrev(a)) {
        if (plainMotion(q))
            q->replaceQuartzName(name);
        else if (plainMotion(r))
            r->replaceQuartzName(name);
        else if (!r->isVideo() && r->needImageCount() >= 2 && q->needImageCount() >= 2) {
            // Between transitions A-B and B-C the motion takes the shared B, so both neighbours
            // stay unchanged.
            m->addImage(r->firstImage());
            t_.insertAt(m, a);
        }
        return;
    }
    if (r && a > 0) {
        // Without a shared cell the first photo of a following transition or theme is preferred,
        // then the last photo of a complete one before it. Only when neither fits is a plain
        // motion renamed, the next one first.
        if (r->needImageCount() >= 2 && r->imageCount() > 0) {
            m->addImage(r->firstImage());
            t_.insertAt(m, a);
        } else if (q->needImageCount() >= 2 && q->hasEnoughImages() && r->needImageCount() == 1) {
            m->addImage(q->lastImage());
            t_.insertAt(m, a);
        } else if (plainMotion(r)) {
            r->replaceQuartzName(name);
        } else if (plainMotion(q)) {
            q->replaceQuartzName(name);
        }
        return;
    }
    if (r) {
        if (r->needImageCount() >= 2 && r->imageCount() > 0) {
            m->addImage(r->firstImage());
            t_.insertAt(m, 0);
        } else if (plainMotion(r)) {
            r->replaceQuartzName(name);
        }
        return;
    }
    if (!q || !q->hasEnoughImages())
        return;
    // At the end of the storyboard only the previous object can supply a photo, and it must be
    // complete.
    if (q->needImageCount() >= 2) {
        m->addImage(q->lastImage());
        t_.append(m);
    } else if (plainMotion(q)) {
        q->replaceQuartzName(name);
    }
}

// ---- transitions ----------------------------------------------------------------------------

void EffectDrag::dragTrans(int64_t i, int64_t to)
{
    if (to == 0)
        return;
    const auto t = t_.at(i);
    const bool prev = t_.sharesPrev(i);
    const bool next = t_.sharesNext(i);
    // Ties are released while i - 1 and i + 1 still name the neighbours, that is, before
    // `removeAt`.
    if (prev) {
        if (auto movie = t_.movieAt(i - 1))
            movie->disConnectRightObject(*t);
    }
    if (next) {
        if (auto movie = t_.movieAt(i + 1))
            movie->disConnectLeftObject(*t);
    }
    t_.removeAt(i);
    // Shared cells stay with the neighbours, and the transition keeps only the cells that were its
    // own: two, one or none. `insertDragTrans` chooses its way by that number.
    if (next)
        t->removeImageAtIndex(t->imageCount() - 1);
    if (prev)
        t->removeImageAtIndex(0);
    insertDragTrans(t, std::min(to, t_.count()));
}

void EffectDrag::insertDragTrans(const KDQuartzObjectPtr& t, int64_t to)
{
    // A transition never comes between a movie clip and the transition tied to it.
    while (t_.movieAt(to) && t_.sharesPrev(to))
        ++to;
    const auto q = t_.at(to - 1);
    const auto r = t_.at(to);
    if (!q || !q->hasEnoughImages())
        return;
    const bool shared = r && t_.sharesPrev(to);
    const auto qMovie = t_.movieAt(to - 1);
    const auto rMovie = t_.movieAt(to);
    const int64_t kept = t->imageCount();
    if (kept == 1) {
        if (shared) {
            // Read before any cell is replaced, since the sharing no longer shows afterwards. A
            // one-photo object here can share its single cell with the object after it too, and
            // then both must change.
            const bool oneSharingNext = r->needImageCount() == 1 && t_.sharesNext(to);
            if (qMovie)
                qMovie->disConnectRightObject(*r);
            t->insertImageAtIndex(q->lastImage(), 0);
            if (qMovie)
                qMovie->connectRightObject(*t);
            // With kept photo X between an object ending in A, motion A and transition A-B, the
            // transition becomes A-X, the motion X and the last one X-B.
            r->replaceFirstImageWithImage(t->lastImage());
            if (oneSharingNext)
                t_.at(to + 1)->replaceFirstImageWithImage(t->lastImage());
        } else {
            t->insertImageAtIndex(q->lastImage(), 0);
            if (qMovie)
                qMovie->connectRightObject(*t);
        }
    } else if (kept == 2) {
        // The transition brings both photos, so one neighbour gives up the shared cell. Putting
        // X-Y between A-B and motion B gives A-X, X-Y, B; between motion A and A-B it gives A,
        // X-Y, Y-B.
        if (shared && r->needImageCount() == 1) {
            if (rMovie)
                rMovie->disConnectLeftObject(*q);
            q->replaceLastImageWithImage(t->firstImage());
        } else if (shared) {
            if (qMovie)
                qMovie->disConnectRightObject(*r);
            r->replaceFirstImageWithImage(t->lastImage());
        }
    } else {
        if (shared) {
            if (qMovie)
                qMovie->disConnectRightObject(*r);
            // An empty transition needs two cells. The next object first gives up the shared one,
            // so that the transition does not take the same photo twice. The object at `to` is
            // read again because it may be gone or empty after that.
            StoryboardMove(t_).recursiveRemoveImage(to, 0);
            t->addImage(q->lastImage());
            if (qMovie)
                qMovie->connectRightObject(*t);
            if (const auto after = t_.at(to); after && after->imageCount() > 0)
                t->addImage(after->firstImage());
        } else {
            // Neighbours that share nothing each lend a cell: the last photo before and the first
            // photo after, so A and B yield A-B.
            t->addImage(q->lastImage());
            if (qMovie)
                qMovie->connectRightObject(*t);
            if (r && r->imageCount() > 0) {
                t->addImage(r->firstImage());
                if (rMovie)
                    rMovie->connectLeftObject(*t);
            }
        }
    }
    // Insertion comes last, because until then `to - 1` and `to` must name the two neighbours.
    t_.insertAt(t, to);
}

// ---- themes ---------------------------------------------------------------------------------

void EffectDrag::dragStyle(int64_t i, int64_t to)
{
    const auto o = t_.at(i);
    const bool prev = t_.sharesPrev(i);
    const bool next = t_.sharesNext(i);
    t_.removeAt(i);
    const auto q = t_.at(i - 1);
    const auto r = t_.at(i);
    // Set when the first photo stays with the previous object. The theme still holds that cell as
    // a placeholder, to be replaced or removed at the new place.
    bool replaceFirst = false;
    if (prev && next) {
        if (q->needImageCount() == 1) {
            if (auto movie = t_.movieAt(i - 1))
                movie->disConnectRightObject(*o);
            if (r->needImageCount() == 1) {
                if (auto movie = t_.movieAt(i))
                    movie->disConnectLeftObject(*o);
                o->removeImageAtIndex(o->imageCount() - 1);
            } else {
                // Motion A, theme A-B-C and transition C-D: the transition becomes A-D, joining
                // the motion, and the theme takes C along.
                r->replaceFirstImageWithImage(q->lastImage());
                if (auto movie = t_.movieAt(i - 1))
                    movie->connectRightObject(*r);
            }
            replaceFirst = true;
        } else {
            if (auto movie = t_.movieAt(i)) {
                movie->disConnectLeftObject(*o);
                movie->connectLeftObject(*q);
            }
            // Transition Z-A, theme A-B-C and an object starting with C: the transition becomes
            // Z-C, and the theme leaves with A-B, one cell short.
            q->replaceLastImageWithImage(r->firstImage());
            o->removeImageAtIndex(o->imageCount() - 1);
        }
    } else if (next) {
        if (auto movie = t_.movieAt(i))
            movie->disConnectLeftObject(*o);
        o->removeImageAtIndex(o->imageCount() - 1);
    } else if (prev) {
        if (q->needImageCount() == 1) {
            if (auto movie = t_.movieAt(i - 1))
                movie->disConnectRightObject(*o);
            replaceFirst = true;
        } else if (r) {
            // The theme keeps its first photo here, so the previous object needs another last
            // cell: the next object's first, or none at the end of the storyboard.
            q->replaceLastImageWithImage(r->firstImage());
        } else {
            q->removeImageAtIndex(q->imageCount() - 1);
        }
    }
    // The removal made the storyboard one shorter, so the target is clamped before the new
    // neighbours are looked up.
    to = std::min(to, t_.count());
    // A theme never comes between a movie clip and the transition tied to it.
    while (t_.movieAt(to) && t_.sharesPrev(to))
        ++to;
    prepareInsertingDraggingStyle(o, to, replaceFirst);
    t_.insertAt(o, to);
}

// Fits the theme's cells to its new neighbours without inserting it. On entry the theme may lack
// cells it left behind, and with `replaceFirst` its first cell belongs to the old place. Cells are
// settled first where a clip's new tie depends on comparing them.
void EffectDrag::prepareInsertingDraggingStyle(const KDQuartzObjectPtr& o, int64_t to, bool replaceFirst)
{
    const auto q = t_.at(to - 1);
    const auto r = t_.at(to);
    auto lacking = [&o] { return o->needImageCount() - o->imageCount(); };
    if (r && t_.sharesPrev(to)) {
        const bool oneSharingNext = r->needImageCount() == 1 && t_.sharesNext(to);
        if (q->needImageCount() >= 2) {
            if (auto movie = t_.movieAt(to))
                movie->disConnectLeftObject(*q);
            if (replaceFirst) {
                o->replaceFirstImageWithImage(q->lastImage());
                if (!o->hasEnoughImages()) {
                    StoryboardMove(t_).recursiveRemoveImage(to, 0);
                    if (lacking() == 1 && t_.at(to))
                        o->addImage(t_.at(to)->firstImage());
                } else {
                    r->replaceFirstImageWithImage(o->lastImage());
                    if (oneSharingNext)
                        t_.at(to + 1)->replaceFirstImageWithImage(o->lastImage());
                }
            } else {
                // Theme X-Y, one short, between P-A and A-B: the previous object becomes P-X and
                // the theme X-Y-A, still sharing A with the next.
                q->replaceLastImageWithImage(o->firstImage());
                if (lacking() == 1)
                    o->addImage(r->firstImage());
            }
            if (auto movie = t_.movieAt(to); movie && movie->firstImage() == o->lastImage())
                movie->connectLeftObject(*o);
        } else {
            // After a one-photo object A, a theme X-Y lacking one cell becomes A-X-Y, and a
            // following A-B becomes Y-B further down.
            if (replaceFirst)
                o->replaceFirstImageWithImage(q->lastImage());
            else if (!o->hasEnoughImages())
                o->insertImageAtIndex(q->lastImage(), 0);
            if (auto movie = t_.movieAt(to - 1)) {
                movie->disConnectRightObject(*r);
                if (o->firstImage() == movie->lastImage())
                    movie->connectRightObject(*o);
            }
            if (!o->hasEnoughImages()) {
                StoryboardMove(t_).recursiveRemoveImage(to, 0);
                if (lacking() == 1 && t_.at(to))
                    o->addImage(t_.at(to)->firstImage());
            } else {
                r->replaceFirstImageWithImage(o->lastImage());
            }
        }
        return;
    }
    if (replaceFirst) {
        if (q && q->hasEnoughImages()) {
            o->replaceFirstImageWithImage(q->lastImage());
            if (auto movie = t_.movieAt(to - 1))
                movie->connectRightObject(*o);
        } else {
            // No complete object stands before the new place, so the placeholder has nothing to be
            // replaced with and goes: A-B-C becomes B-C and then takes the next object's first
            // photo.
            o->removeImageAtIndex(0);
        }
    }
    if (!r || r->imageCount() == 0)
        return;
    if (lacking() == 1) {
        o->addImage(r->firstImage());
        // Two missing cells are taken from both sides: a three-photo theme holding only B becomes
        // A-B-C between A and C. The comparison keeps the previous object's last photo from being
        // added a second time.
        if (auto movie = t_.movieAt(to))
            movie->connectLeftObject(*o);
    } else if (lacking() == 2 && q && q->hasEnoughImages() && o->firstImage() != q->lastImage()) {
        o->insertImageAtIndex(q->lastImage(), 0);
        o->addImage(r->firstImage());
        if (auto movie = t_.movieAt(to - 1))
            movie->connectRightObject(*o);
        if (auto movie = t_.movieAt(to))
            movie->connectLeftObject(*o);
    }
}
