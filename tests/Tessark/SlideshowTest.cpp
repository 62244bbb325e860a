/*
 * Exercises a slideshow as the owner of one video track and growable lists of sound and title
 * tracks: how those lists change and report to observers, how their contents are copied or frozen,
 * and how lengths are measured and stretched. Three helpers build loose items with a start and a
 * length, which the tests hand straight to the tracks. Much of it turns on sharing: copy() puts
 * the same items into new tracks, while snapshot() holds items of its own, so later edits to the
 * source's items cannot reach it.
 */
#include "ModelFixture.h"

#include <KDSlideshow.h>

namespace {

class SlideshowTest : public ModelTest {};

// The length goes in as the sound's stop point, not as a duration as in the two helpers below;
// clip(0, 60) then counts as 60 long when a slideshow is fitted to its music.
KDAudioPtr clip(double start, double length)
{
    auto clip = std::make_shared<KDAudio>();
    clip->setSoundStop(length);
    clip->setTrackStart(start);
    return clip;
}

KDTitlePtr title(double start, double length)
{
    auto title = std::make_shared<KDTitle>();
    title->setTrackStart(start);
    title->setDuration(length);
    return title;
}

// The one image meets the needed count of 1, so the object is complete. Each call makes a new
// image, so neighbours built with this helper share no cell.
KDQuartzObjectPtr motion(double start, double length)
{
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(QStringLiteral("None"));
    object->setNeedImageCount(1);
    object->setTrackStart(start);
    object->setDuration(length);
    object->addImage(std::make_shared<KDImage>());
    return object;
}

TEST_F(SlideshowTest, NewSlideshowCountsTheMovieSoundTrack)
{
    KDSlideshow slideshow;
    // The count is one more than the sound tracks that can be fetched: with a single track it is
    // 2, and index 1 gives null. Title tracks have no such extra, so their count starts at 1.
    EXPECT_EQ(slideshow.countOfSoundTrack(), 2);
    EXPECT_TRUE(slideshow.audioTrackAtIndex(0));
    EXPECT_FALSE(slideshow.audioTrackAtIndex(1));
    EXPECT_EQ(slideshow.countOfSubtitleTrack(), 1);
    EXPECT_TRUE(slideshow.isEmpty());
    slideshow.titleTrackAtIndex(0)->addMedia(title(0, 1));
    EXPECT_FALSE(slideshow.isEmpty());
}

TEST_F(SlideshowTest, AddingATrackIsAnObservedInsertion)
{
    KDSlideshow slideshow;
    // The three lists grow together, so entry n of each belongs to the same report.
    struct Recorder final : mv::Observer {
        void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
        {
            keys << key;
            kinds.push_back(change.kind);
            indexes.push_back(change.indexes);
        }
        QStringList keys;
        std::vector<mv::ChangeKind> kinds;
        std::vector<std::vector<int64_t>> indexes;
    } recorder;
    slideshow.addObserver(&recorder);
    slideshow.addSoundTrack();
    slideshow.addTitleTrack();
    // The recorder is declared after the slideshow and so is destroyed first; it is taken off
    // while both still live.
    slideshow.removeObserver(&recorder);
    EXPECT_EQ(recorder.keys, (QStringList {"audioTracks", "titleTracks"}));
    EXPECT_EQ(recorder.kinds.front(), mv::ChangeKind::Insertion);
    // The new track goes behind the one the slideshow starts with, hence index 1. The count of 3
    // below is two sound tracks plus the extra one.
    EXPECT_EQ(recorder.indexes.front(), std::vector<int64_t> {1});
    EXPECT_EQ(slideshow.countOfSoundTrack(), 3);
}

TEST_F(SlideshowTest, TrackListsTakeIndexedChangesEachReportedOnce)
{
    KDSlideshow slideshow;
    slideshow.addSoundTrack();
    slideshow.addSoundTrack(); // a, b, c
    // A copy of the list, so the removed tracks stay alive and can be put back and compared.
    const auto held = slideshow.audioTracks();
    struct Recorder final : mv::Observer {
        void observeValue(const QString&, mv::Observable&, const mv::Change& change) override
        {
            changes.push_back(change);
        }
        std::vector<mv::Change> changes;
    } recorder;
    slideshow.addObserver(&recorder);
    // Both indexes name places in the list before the removal: {0, 2} of a, b, c leaves b. Taking
    // 0 out first and then 2 would miss c, which has moved to 1.
    slideshow.removeAudioTracksAtIndexes({0, 2});
    EXPECT_EQ(slideshow.audioTracks(), (std::vector {held[1]}));
    // Insertion indexes name places in the finished list: a at 0 gives a, b, and c at 2 gives a,
    // b, c again.
    slideshow.insertAudioTracks({held[0], held[2]}, {0, 2});
    EXPECT_EQ(slideshow.audioTracks(), held);
    const auto fresh = std::make_shared<KDAudioTrack>();
    slideshow.replaceObjectInAudioTracksAtIndex(1, fresh);
    EXPECT_EQ(slideshow.getAudioTracks(1, 2), (std::vector {fresh, held[2]}));
    slideshow.removeObjectFromTitleTracksAtIndex(0);
    EXPECT_EQ(slideshow.countOfTitleTracks(), 0);
    slideshow.removeObserver(&recorder);

    // Four calls give four reports. The removal of two tracks is one report with two indexes, not
    // one report for each track.
    ASSERT_EQ(recorder.changes.size(), 4u);
    EXPECT_EQ(recorder.changes[0].kind, mv::ChangeKind::Removal);
    EXPECT_EQ(recorder.changes[0].indexes, (std::vector<int64_t> {0, 2}));
    // The old items run parallel to the indexes, so entry 1 is the track from index 2.
    // std::any_cast needs the exact stored type, here the base pointer KDTrackPtr; asking for an
    // audio track pointer would throw.
    EXPECT_EQ(std::any_cast<KDTrackPtr>(recorder.changes[0].oldItems[1]), held[2]);
    EXPECT_EQ(recorder.changes[1].kind, mv::ChangeKind::Insertion);
    EXPECT_EQ(recorder.changes[2].kind, mv::ChangeKind::Replacement);
    EXPECT_EQ(std::any_cast<KDTrackPtr>(recorder.changes[2].newItems[0]), fresh);
}

TEST_F(SlideshowTest, TitleLinesTakeIndexedChanges)
{
    KDTitle title;
    title.setTextArray({QStringLiteral("b")});
    // As with tracks, the indexes are places in the result: "a" at 0 and "c" at 2 leave "b"
    // between them at 1.
    title.insertTextArray({QStringLiteral("a"), QStringLiteral("c")}, {0, 2});
    EXPECT_EQ(title.textArray(), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(title.textArrayAtIndexes({0, 2}), (QStringList {"a", "c"}));
    EXPECT_EQ(title.getTextArray(1, 2), (QStringList {"b", "c"}));
    title.removeTextArrayAtIndexes({0, 2});
    EXPECT_EQ(title.textArray(), QStringList {"b"});
}

TEST_F(SlideshowTest, CopiesShareTheItemsAndCopyFromEmptiesMissingTracks)
{
    KDSlideshow source;
    source.addSoundTrack();
    source.addTitleTrack();
    source.audioTrackAtIndex(1)->addMedia(clip(0, 5));
    source.titleTrackAtIndex(1)->addMedia(title(0, 2));
    source.videoTrack()->addQuartzObject(motion(0, 4));

    const auto copy = source.copy();
    EXPECT_EQ(copy->countOfSoundTrack(), 3);
    EXPECT_EQ(copy->countOfSubtitleTrack(), 2);
    // Pointers are compared: the copy has its own tracks but the very same items, so a change to a
    // clip through one slideshow shows in the other.
    EXPECT_EQ(copy->audioTrackAtIndex(1)->mediaAtIndex(0), source.audioTrackAtIndex(1)->mediaAtIndex(0));
    EXPECT_EQ(copy->videoTrack()->mediaAtIndex(0), source.videoTrack()->mediaAtIndex(0));
    EXPECT_EQ(copy->videoTrack()->imageCellCount(), 1);

    KDSlideshow small;
    small.audioTrackAtIndex(0)->addMedia(clip(0, 1));
    // Tracks are matched by index. The small slideshow has one sound and one title track, so index
    // 1 of both lists in the copy has nothing to take and ends up without items, though the track
    // stays.
    copy->copyFromSlideshow(small);
    EXPECT_EQ(copy->audioTrackAtIndex(0)->countOfMedias(), 1);
    EXPECT_EQ(copy->audioTrackAtIndex(1)->countOfMedias(), 0) << "no counterpart: emptied";
    EXPECT_EQ(copy->titleTrackAtIndex(1)->countOfMedias(), 0);
    EXPECT_TRUE(copy->videoTrack()->trackIsEmpty());

    copy->clearAll();
    EXPECT_TRUE(copy->isEmpty());
    EXPECT_EQ(copy->countOfSoundTrack(), 3) << "the tracks themselves stay";
}

TEST_F(SlideshowTest, ASnapshotKeepsTheProjectAsItStoodWhateverIsDoneToItAfter)
{
    KDSlideshow source;
    source.addTitleTrack();
    source.audioTrackAtIndex(0)->addMedia(clip(0, 5));
    source.titleTrackAtIndex(1)->addMedia(title(0, 2));
    const auto first = motion(0, 4);
    auto fade = std::make_shared<KDQuartzObject>();
    fade->setQuartzName(QStringLiteral("Fade"));
    fade->setNeedImageCount(2);
    fade->setTrackStart(4);
    fade->setDuration(2);
    // The fade starts at 4, where the first object ends, and takes that object's image as its
    // first cell, so the two are neighbours sharing one cell.
    fade->addImage(first->firstImage());
    fade->addImage(std::make_shared<KDImage>());
    source.videoTrack()->addQuartzObject(first);
    source.videoTrack()->addQuartzObject(fade);

    const auto snapshot = source.snapshot();
    ASSERT_EQ(snapshot->videoTrack()->quartzObjectCount(), 2);
    const auto shot = snapshot->videoTrack()->quartzObjectAtIndex(1);
    EXPECT_NE(shot, fade);
    // The sharing has to survive the copying: one new cell for each source cell, not one for each
    // holder. Otherwise the two objects would hold different cells where the source has one.
    EXPECT_EQ(snapshot->videoTrack()->quartzObjectAtIndex(0)->firstImage(), shot->firstImage())
        << "neighbours share their copied cell";
    EXPECT_EQ(snapshot->countOfSubtitleTrack(), 2);

    // Edits, as the timeline and the editors make them, reach none of it.
    first->firstImage()->setCropRect(QRectF(0.1, 0.1, 0.5, 0.5));
    fade->replaceQuartzName(QStringLiteral("Wipe"));
    source.videoTrack()->addQuartzObject(motion(6, 4));
    source.audioTrackAtIndex(0)->audioAtIndex(0)->setVolume(10);
    source.titleTrackAtIndex(1)->titleAtIndex(0)->setTextArray({QStringLiteral("changed")});
    EXPECT_EQ(snapshot->videoTrack()->quartzObjectCount(), 2);
    EXPECT_EQ(shot->quartzName(), QStringLiteral("Fade"));
    EXPECT_EQ(shot->firstImage()->cropRect(), QRectF());
    // The clip's volume from before the edit to 10; the helper sets none. In the same way the
    // title below had no lines when the snapshot was taken.
    EXPECT_EQ(snapshot->audioTrackAtIndex(0)->audioAtIndex(0)->volume(), 256.0);
    EXPECT_TRUE(snapshot->titleTrackAtIndex(1)->titleAtIndex(0)->textArray().isEmpty());
}

TEST_F(SlideshowTest, DurationIsTheLongestTrack)
{
    KDSlideshow slideshow;
    slideshow.videoTrack()->addQuartzObject(motion(0, 20));
    slideshow.titleTrackAtIndex(0)->addMedia(title(25, 5));
    // The end of the last item counts, not the sum of lengths: the title runs from 25 to 30 and
    // outlasts the video's 20, although it is only 5 long itself.
    EXPECT_EQ(slideshow.duration(), 30);
    EXPECT_EQ(slideshow.durationOfSoundTrack(), 0);
}

TEST_F(SlideshowTest, FittingToTheMusic)
{
    KDSlideshow slideshow;
    slideshow.addTitleTrack();
    slideshow.videoTrack()->addQuartzObject(motion(0, 10));
    slideshow.videoTrack()->addQuartzObject(motion(10, 20));
    slideshow.titleTrackAtIndex(0)->addMedia(title(0, 15));
    slideshow.titleTrackAtIndex(1)->addMedia(title(10, 20));

    slideshow.synchronize();
    EXPECT_EQ(slideshow.videoTrack()->duration(), 30) << "no sound clip: nothing changes";
    EXPECT_EQ(slideshow.titleTrackAtIndex(0)->duration(), 15);

    slideshow.audioTrackAtIndex(0)->addMedia(clip(0, 60));
    slideshow.synchronize();
    // The video was 30 long and the music is 60, so starts and lengths double, and the second
    // object moves from 10 to 20.
    EXPECT_DOUBLE_EQ(slideshow.videoTrack()->duration(), 60);
    EXPECT_DOUBLE_EQ(slideshow.videoTrack()->mediaAtIndex(1)->trackStart(), 20);
    // Each title track is stretched by its own factor. This one ended at 15 and grows by 4; the
    // other ended at 30 and grows by 2, so its title moves from 10 to 20. The video's factor of 2
    // would have left this track at 30.
    EXPECT_DOUBLE_EQ(slideshow.titleTrackAtIndex(0)->duration(), 60);
    EXPECT_DOUBLE_EQ(slideshow.titleTrackAtIndex(1)->mediaAtIndex(0)->trackStart(), 20);
}

} // namespace
