/*
 * Checks how tracks place timed items: gaps stay open, and an item further along is pushed only
 * while something overlaps it. Tables of cases build a fresh track from start and end times, run
 * one operation on it and compare the resulting spans. Title tracks carry the general placement
 * cases; sound tracks add trimming and moving, where a clip's length follows from the part of the
 * sound it uses. The remaining tests cover time queries, clips of whole files, scaling titles to a
 * length, and copying.
 */
#include "ModelFixture.h"

#include <KDAudioTrack.h>
#include <KDTitleTrack.h>
#include <functional>
#include <limits>
#include <vector>

namespace {

struct Span {
    double start;
    double end;
    // Compares doubles exactly, which works because the times in these tests are whole or half
    // seconds, and binary floating point holds those without rounding. Cases with times such as
    // 0.1 would need a tolerance.
    friend bool operator==(const Span&, const Span&) = default;
};

std::ostream& operator<<(std::ostream& out, const Span& span)
{
    return out << span.start << ".." << span.end;
}

// Plain timed items standing for titles: start and duration only.
std::shared_ptr<KDTitleTrack> trackOf(const std::vector<Span>& spans)
{
    auto track = std::make_shared<KDTitleTrack>();
    for (const Span& span : spans) {
        auto item = std::make_shared<KDTitle>();
        item->setTrackStart(span.start);
        item->setDuration(span.end - span.start);
        track->addMedia(item);
    }
    return track;
}

// Reads the end back as start plus duration, so a wrong length shows up as well as a wrong place.
std::vector<Span> spansOf(const KDTrack& track)
{
    std::vector<Span> spans;
    for (const auto& item : track.medias())
        spans.push_back({ item->trackStart(), item->trackStart() + item->duration() });
    return spans;
}

// Leaves the start unset, because the insertion under test has to assign it.
KDObjectPtr item(double duration)
{
    auto title = std::make_shared<KDTitle>();
    title->setDuration(duration);
    return title;
}

struct PlacementCase {
    const char* name;
    std::vector<Span> start;
    // Takes the base class, so the cases exercise the placement rules through the KDTrack
    // interface although trackOf builds title tracks.
    std::function<int64_t(KDTrack&)> operation; // answers an index, or -1 when it answers none
    std::vector<Span> expected;
    int64_t expectedIndex;
};

TEST(FreePlacementTest, OperationsOnTracks)
{
    // An insertion that falls inside a clip goes in front of it, at the clip's own start. With
    // clips 2..6 and 6..8, a 4 s item asked for at 3 lands on 2..6 and the others become 6..10 and
    // 10..12. In a gap the asked time is kept: 1 s at 6.5 ends at 7.5, so the clip at 7 moves by
    // the missing 0.5 only.
    const PlacementCase cases[] = {
        { "insert into an empty track keeps the leading gap", {},
            [](KDTrack& t) { return t.insertObjectAtPosition(item(2), 5); }, { { 5, 7 } }, 0 },
        { "insert inside a clip takes its place and pushes", { { 2, 6 }, { 6, 8 } },
            [](KDTrack& t) { return t.insertObjectAtPosition(item(4), 3); }, { { 2, 6 }, { 6, 10 }, { 10, 12 } }, 0 },
        { "insert into a short gap pushes by the shortfall", { { 2, 6 }, { 7, 9 } },
            [](KDTrack& t) { return t.insertObjectAtPosition(item(1), 6.5); }, { { 2, 6 }, { 6.5, 7.5 }, { 7.5, 9.5 } },
            1 },
        { "insert at a clip's exact end goes after it", { { 2, 6 } },
            [](KDTrack& t) { return t.insertObjectAtPosition(item(1), 6); }, { { 2, 6 }, { 6, 7 } }, 1 },
        { "insert at a clip's start goes in front and pushes it", { { 2, 6 } },
            [](KDTrack& t) { return t.insertObjectAtPosition(item(1), 2); }, { { 2, 3 }, { 3, 7 } }, 0 },
        { "a push stops at the first item that no longer overlaps", { { 0, 2 }, { 2, 4 }, { 10, 12 } },
            [](KDTrack& t) {
                // Shifts item 0 by 3 to 3..5, which pushes 2..4 to 5..7. The gap before 10 absorbs
                // the rest, so the last item stays.
                t.updateObjectsOffset(3, 0);
                return -1;
            },
            { { 3, 5 }, { 5, 7 }, { 10, 12 } }, -1 },
        { "a push past the end does nothing", { { 0, 2 } },
            [](KDTrack& t) {
                t.updateObjectsOffset(3, 1);
                return -1;
            },
            { { 0, 2 } }, -1 },
        { "lengthening an item pushes the next only when they overlap", { { 0, 2 }, { 3, 4 }, { 4, 5 } },
            [](KDTrack& t) {
                // The first item now ends at 3.5 and overlaps the second by 0.5. That push makes
                // the second overlap the third, so the shift travels on through touching items.
                t.updateObjectAtIndex(0, 0, 3.5);
                return -1;
            },
            { { 0, 3.5 }, { 3.5, 4.5 }, { 4.5, 5.5 } }, -1 },
        { "an update out of range changes nothing", { { 0, 2 } },
            [](KDTrack& t) {
                t.updateObjectAtIndex(5, 1, 1);
                return -1;
            },
            { { 0, 2 } }, -1 },
        { "moving several items to a time inside a remaining item", { { 0, 2 }, { 2, 5 }, { 5, 6 }, { 8, 9 } },
            [](KDTrack& t) {
                // Unlike an insertion, a move to a time inside a remaining item goes behind it.
                // Time 3 falls in 2..5, which stays, so the moved items of 2 s and 1 s follow in
                // their old order at 5..7 and 7..8. They end exactly at 8, so the item there is
                // not pushed.
                t.moveMultipleObjects({ 0, 2 }, 3);
                return -1;
            },
            { { 2, 5 }, { 5, 7 }, { 7, 8 }, { 8, 9 } }, -1 },
        { "moving to a remaining item's start puts the items in front and pushes it", { { 0, 1 }, { 4, 6 }, { 6, 7 } },
            [](KDTrack& t) {
                // The exact start counts as in front: the 1 s item takes 4..5 and the two
                // remaining items each shift by 1.
                t.moveMultipleObjects({ 0 }, 4);
                return -1;
            },
            { { 4, 5 }, { 5, 7 }, { 7, 8 } }, -1 },
        { "moving nothing leaves the track as it is", { { 0, 1 }, { 1, 2 } },
            [](KDTrack& t) {
                t.moveMultipleObjects({}, 0.5);
                return -1;
            },
            { { 0, 1 }, { 1, 2 } }, -1 },
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own track, since the operations change it in place.
        auto track = trackOf(c.start);
        const int64_t index = c.operation(*track);
        EXPECT_EQ(spansOf(*track), c.expected);
        EXPECT_EQ(index, c.expectedIndex);
    }
}

TEST(FreePlacementTest, InsertionPointAndTrackQueries)
{
    const auto track = trackOf({ { 2, 6 }, { 6, 8 } });
    // The answer -1 means that no item is in the way, which holds for an empty track and also for
    // a range that begins where the last clip ends. A clip ending at 6 does not count for a range
    // beginning at 6, so that query answers 1.
    EXPECT_EQ(trackOf({})->findInsertIndexWithTrackStart(1, 2), -1);
    EXPECT_EQ(track->findInsertIndexWithTrackStart(1, 100), 0);
    EXPECT_EQ(track->findInsertIndexWithTrackStart(6, 7), 1);
    EXPECT_EQ(track->findInsertIndexWithTrackStart(8, 9), -1);
    EXPECT_EQ(track->duration(), 8);
    EXPECT_EQ(trackOf({})->duration(), 0);
    // A clip covers its start but not its end: at 6 the second clip answers, and at 8, the end of
    // the track, none does.
    EXPECT_EQ(track->mediaIndexAtTime(6), 1);
    EXPECT_EQ(track->mediaIndexAtTime(8), mv::kNotFound);
    EXPECT_EQ(track->mediaAtIndex(-1), nullptr);
    EXPECT_EQ(track->mediaAtIndex(2), nullptr);
    // Overlapping the range is not enough: 2..6 reaches into 3..9 but begins before it, so the
    // clip at 6 is the first match.
    EXPECT_EQ(track->indexOfFirstMediaBetweenTimeRange(3, 9), 1);
}

// Each clip uses a part that begins 10 s into a 100 s sound, which leaves material on both sides
// for a trim to extend into. No duration is set, because it has to follow from the sound start and
// stop.
std::shared_ptr<KDAudioTrack> soundTrackOf(const std::vector<Span>& spans)
{
    auto track = std::make_shared<KDAudioTrack>();
    for (const Span& span : spans) {
        auto clip = std::make_shared<KDAudio>();
        clip->setActualDuration(100);
        clip->setSoundStart(10);
        clip->setSoundStop(10 + span.end - span.start);
        clip->setTrackStart(span.start);
        track->addMedia(clip);
    }
    return track;
}

TEST(FreePlacementTest, SoundClipTrims)
{
    struct TrimCase {
        const char* name;
        std::vector<Span> start;
        std::function<void(KDAudioTrack&)> trim;
        std::vector<Span> expected;
    };
    // Trims take positions in the sound, not on the track. A clip at 0..4 uses 10..14 of its
    // sound, so a stop of 12 leaves 0..2 and a stop of 16 gives 0..6. Moving a head also moves the
    // clip's start: with a head of 6, the clip at 1..4 grows from 3 s to 7 s and would begin at
    // -3, so it begins at 0 and ends at 7, pushing its neighbour.
    const TrimCase cases[] = {
        { "shortening a tail never moves another clip", { { 0, 4 }, { 4, 6 } },
            [](KDAudioTrack& t) { t.updateAudioMediaStop(0, 12); }, { { 0, 2 }, { 4, 6 } } },
        { "lengthening a tail pushes the next clip it reaches", { { 0, 4 }, { 5, 6 } },
            [](KDAudioTrack& t) { t.updateAudioMediaStop(0, 16); }, { { 0, 6 }, { 6, 7 } } },
        { "lengthening a tail into a gap moves nothing", { { 0, 4 }, { 8, 9 } },
            [](KDAudioTrack& t) { t.updateAudioMediaStop(0, 16); }, { { 0, 6 }, { 8, 9 } } },
        { "trimming a head keeps the end", { { 2, 6 } }, [](KDAudioTrack& t) { t.updateAudioMediaStart(0, 12); },
            { { 4, 6 } } },
        { "extending the first head past 0 starts at 0 and pushes", { { 1, 4 }, { 5, 6 } },
            [](KDAudioTrack& t) { t.updateAudioMediaStart(0, 6); }, { { 0, 7 }, { 7, 8 } } },
        { "extending a later head stops at the clip before", { { 0, 3 }, { 4, 6 } },
            [](KDAudioTrack& t) { t.updateAudioMediaStart(1, 7); }, { { 0, 3 }, { 3, 8 } } },
        { "an index out of range changes nothing", { { 0, 3 } },
            [](KDAudioTrack& t) {
                t.updateAudioMediaStart(3, 0);
                t.updateAudioMediaStop(-1, 0);
            },
            { { 0, 3 } } },
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto track = soundTrackOf(c.start);
        c.trim(*track);
        EXPECT_EQ(spansOf(*track), c.expected);
    }
}

TEST(FreePlacementTest, MovingOneSoundClipGoesThroughTheTimeRules)
{
    struct MoveCase {
        const char* name;
        int64_t index;
        double start;
        bool done;
        std::vector<Span> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A refused move leaves the track untouched. In the accepted overlap case, the 2 s clip put at
    // 4 ends at 6 and pushes 5..6 by 1, while the gap keeps 9..10 in place.
    const MoveCase cases[] = {
        { "into a gap", 0, 1, true, { { 1, 3 }, { 5, 6 }, { 9, 10 } } },
        { "onto the next clip pushes it by the overlap", 0, 4, true, { { 4, 6 }, { 6, 7 }, { 9, 10 } } },
        { "to the same place", 1, 5, true, { { 0, 2 }, { 5, 6 }, { 9, 10 } } },
        { "before 0", 1, -1, false, { { 0, 2 }, { 5, 6 }, { 9, 10 } } },
        { "to no number", 1, nan, false, { { 0, 2 }, { 5, 6 }, { 9, 10 } } },
        { "to no end", 2, infinity, false, { { 0, 2 }, { 5, 6 }, { 9, 10 } } },
        { "a clip that is not there", 3, 1, false, { { 0, 2 }, { 5, 6 }, { 9, 10 } } },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto track = soundTrackOf({ { 0, 2 }, { 5, 6 }, { 9, 10 } });
        const KDEditResult result = track->updateAudioTrackStart(c.index, c.start);
        EXPECT_EQ(result.done, c.done);
        // A reason is given exactly when the edit is refused, and the index is then -1.
        EXPECT_EQ(result.reason.isEmpty(), c.done);
        EXPECT_EQ(result.index, c.done ? c.index : -1);
        EXPECT_EQ(spansOf(*track), c.expected);
        EXPECT_EQ(track->audioAtIndex(0)->soundStart(), 10) << "the used part stays";
    }
}

TEST(FreePlacementTest, SoundClipsOfWholeFiles)
{
    KDAudioTrack track;
    EXPECT_EQ(track.addAudio(QStringLiteral("/music/a.mp3"), 30), 0);
    EXPECT_EQ(track.addAudio(QStringLiteral("/music/b.mp3"), 10), 1);
    // Time 5 lies inside the first clip, so the new 2 s clip takes that clip's place at 0 and
    // pushes both others by 2.
    EXPECT_EQ(track.insertAudio(QStringLiteral("/music/c.mp3"), 5, 2), 0);
    EXPECT_EQ(spansOf(track), (std::vector<Span> { { 0, 2 }, { 2, 32 }, { 32, 42 } }));
    const auto clip = track.audioAtIndex(2);
    EXPECT_EQ(clip->file(), QStringLiteral("/music/b.mp3"));
    EXPECT_EQ(clip->soundStop(), 10);
    EXPECT_EQ(clip->volume(), 256);
}

TEST(FreePlacementTest, TitlesScaleToALengthAndCloseOverlaps)
{
    auto track = trackOf({ { 0, 2 }, { 4, 6 } });
    // The track ends at 6, so a length of 12 doubles starts and durations alike, and the gap grows
    // from 2 to 4.
    track->synchronizeByDuration(12);
    EXPECT_EQ(spansOf(*track), (std::vector<Span> { { 0, 4 }, { 8, 12 } }));
    // Neither a target length of 0 nor an empty track gives a usable scale, so both calls must
    // change nothing.
    track->synchronizeByDuration(0);
    trackOf({})->synchronizeByDuration(5);
    EXPECT_EQ(spansOf(*track), (std::vector<Span> { { 0, 4 }, { 8, 12 } }));

    auto overlapping = trackOf({ { 0, 3 }, { 2, 4 }, { 3.5, 5 }, { 10, 11 } });
    // Only the item at index 1 moves by the given 1, to 3..5. The next one overlaps it by 1.5 and
    // moves by that amount, to 5..6.5, and the item at 10 is out of reach.
    overlapping->updateTitlesOffset(1, 1);
    EXPECT_EQ(spansOf(*overlapping), (std::vector<Span> { { 0, 3 }, { 3, 5 }, { 5, 6.5 }, { 10, 11 } }));
}

TEST(FreePlacementTest, CopiesHoldCopiesAndCopyFromSourceTheSameItems)
{
    const auto track = trackOf({ { 0, 1 }, { 1, 3 } });
    const auto copy = track->copy();
    // The copy comes back as a base pointer, so the cast proves that the title track type
    // survived.
    ASSERT_TRUE(std::dynamic_pointer_cast<KDTitleTrack>(copy));
    EXPECT_EQ(spansOf(*copy), spansOf(*track));
    EXPECT_NE(copy->mediaAtIndex(0), track->mediaAtIndex(0));

    KDTitleTrack other;
    other.addMedia(item(9));
    other.copyFromSource(*track);
    // Here the pointers are equal: both tracks share the items, and a change to one of them shows
    // in both. The count of 2 shows that the item held before was replaced.
    EXPECT_EQ(other.mediaAtIndex(1), track->mediaAtIndex(1));
    EXPECT_EQ(other.countOfMedias(), 2);
}

} // namespace
