/*
 * Checks what observers are told when model objects change: which key, old and new values, on
 * which thread, and with no lock held. Recording observers are attached, changes are made, and the
 * reports are compared. Without an edit scope, a report arrives during the change itself. Inside
 * KDEditScope, reports wait until the outermost scope ends and arrive combined, values before list
 * changes. Mirrors of a track and large storyboards then show that the combined reports still lead
 * to the right list and stay few.
 */
#include "ModelFixture.h"
#include "TrackMirror.h"
#include "VideoTrackFixture.h"

#include <KDAudioTrack.h>
#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDTitle.h>
#include <KDEditScope.h>
#include <future>
#include <map>
#include <functional>
#include <thread>

namespace {

struct Seen {
    QString key;
    mv::Change change;
    std::thread::id thread;
};

// Keeps reports in order of arrival, with the thread that delivered them.
struct Recorder final : mv::Observer {
    void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
    {
        seen.push_back({ key, change, std::this_thread::get_id() });
    }
    std::vector<Seen> seen;
};

TEST(ObservationTest, EachClassReportsItsFixedKeysBaseFirst)
{
    // The order is part of the check: keys of the base class come first, then those of the class
    // itself.
    EXPECT_EQ(KDAudio().observedKeys(),
        (QStringList {
            "trackStart", "duration", "isSelected", "soundStart", "soundStop", "actualDuration", "volume" }));
    EXPECT_EQ(
        KDTitle().observedKeys().mid(0, 4), (QStringList { "trackStart", "duration", "isSelected", "quartzName" }));
    EXPECT_EQ(KDImage().observedKeys().last(), QStringLiteral("cropRect"));
    EXPECT_EQ(KDAudioTrack().observedKeys(), QStringList { "medias" });
}

TEST(ObservationTest, SettersSendOldAndNewValuesOnTheChangingThread)
{
    auto clip = std::make_shared<KDAudio>();
    Recorder recorder;
    clip->addObserver(&recorder);
    std::thread::id changer;
    std::thread([&] {
        // Noted inside the worker, since its id is to be compared after the thread has ended.
        changer = std::this_thread::get_id();
        clip->setVolume(128);
        clip->setTrackStart(4.5);
    }).join();
    // The observer is removed before the next change, so exactly two reports are expected.
    clip->removeObserver(&recorder);
    clip->setVolume(0);

    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].key, QStringLiteral("volume"));
    // The cast needs the exact type: a value sent as an int or a float would throw here.
    EXPECT_EQ(std::any_cast<double>(recorder.seen[0].change.oldValue), 256.0);
    EXPECT_EQ(std::any_cast<double>(recorder.seen[0].change.newValue), 128.0);
    EXPECT_EQ(recorder.seen[0].thread, changer);
    EXPECT_EQ(recorder.seen[1].key, QStringLiteral("trackStart"));
}

TEST(ObservationTest, CropRectSendsTheNewValueOnly)
{
    KDImage cell;
    Recorder recorder;
    cell.addObserver(&recorder);
    cell.setCropRect({ 0, 0, 0.5, 0.5 });
    // Stores the rectangle without a report, which is why one report is expected and not two.
    cell.setCropRectWithNoObserver({ 0, 0, 1, 1 });
    cell.removeObserver(&recorder);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_FALSE(recorder.seen[0].change.oldValue.has_value());
    EXPECT_EQ(std::any_cast<QRectF>(recorder.seen[0].change.newValue), QRectF(0, 0, 0.5, 0.5));
}

// The observer asks the track from another thread while being told: only possible when the
// track's lock is released before observers hear of the change.
struct CountingObserver final : mv::Observer {
    explicit CountingObserver(KDTrack& t)
        : track(t)
    {
    }
    void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
    {
        kinds.push_back(change.kind);
        indexes.push_back(change.indexes);
        // The async policy forces another thread; a deferred call would run on this one, where a
        // recursive lock could hide the problem. If the track still held its lock, get would wait
        // forever.
        counts.push_back(std::async(std::launch::async, [this] { return track.countOfMedias(); }).get());
        EXPECT_EQ(key, QStringLiteral("medias"));
    }
    KDTrack& track;
    std::vector<mv::ChangeKind> kinds;
    std::vector<std::vector<int64_t>> indexes;
    std::vector<int64_t> counts;
};

TEST(ObservationTest, TrackListChangesArriveAfterTheLockIsReleased)
{
    KDAudioTrack track;
    CountingObserver observer(track);
    track.addObserver(&observer);
    track.addAudio(QStringLiteral("/a.mp3"), 3);
    track.addAudio(QStringLiteral("/b.mp3"), 3);
    track.replaceObjectInMediasAtIndex(0, std::make_shared<KDAudio>());
    track.clearAll();
    track.removeObserver(&observer);

    EXPECT_EQ(observer.kinds,
        (std::vector<mv::ChangeKind> { mv::ChangeKind::Insertion, mv::ChangeKind::Insertion,
            mv::ChangeKind::Replacement, mv::ChangeKind::Removal }));
    EXPECT_EQ(observer.indexes.back(), (std::vector<int64_t> { 0, 1 })) << "clearing is one removal of every index";
    // The counts are taken during each report and already include the change: two additions, a
    // replacement that keeps the count, and the clearing.
    EXPECT_EQ(observer.counts, (std::vector<int64_t> { 1, 2, 2, 0 }));
}

TEST(ObservationTest, EffectObjectCellsNotifyOutsideTheirLock)
{
    KDQuartzObject transition;
    transition.setNeedImageCount(2);
    struct CellObserver final : mv::Observer {
        void observeValue(const QString&, mv::Observable& object, const mv::Change& change) override
        {
            // The cast holds because this observer is attached to a KDQuartzObject only.
            auto& o = static_cast<KDQuartzObject&>(object);
            counts.push_back(std::async(std::launch::async, [&o] { return o.countOfImages(); }).get());
            // A removal carries no new items, so only the addition records a cell.
            if (!change.newItems.empty())
                cells.push_back(std::any_cast<KDImagePtr>(change.newItems.front()));
        }
        std::vector<int64_t> counts;
        std::vector<KDImagePtr> cells;
    } observer;
    transition.addObserver(&observer);
    const auto cell = std::make_shared<KDImage>();
    transition.addImage(cell);
    transition.removeAllImages();
    transition.removeObserver(&observer);
    // Removing all images arrives as a single report, with the cells already gone.
    EXPECT_EQ(observer.counts, (std::vector<int64_t> { 1, 0 }));
    ASSERT_EQ(observer.cells.size(), 1u);
    EXPECT_EQ(observer.cells[0], cell);
}

TEST(ObservationTest, TitleLinesReportListChanges)
{
    KDTitle title;
    // Set before the observer is attached, so this change is not recorded.
    title.setTextArray({ QStringLiteral("a"), QStringLiteral("b") });
    Recorder recorder;
    title.addObserver(&recorder);
    title.replaceObjectInTextArrayAtIndex(1, QStringLiteral("c"));
    title.updateTextFontName(QStringLiteral("Georgia"), 12);
    title.updateTextPosition({ 0.5, 0.5 });
    title.removeObserver(&recorder);
    ASSERT_EQ(recorder.seen.size(), 1u) << "silent updates tell nobody";
    EXPECT_EQ(recorder.seen[0].change.kind, mv::ChangeKind::Replacement);
    EXPECT_EQ(std::any_cast<QString>(recorder.seen[0].change.oldItems.at(0)), QStringLiteral("b"));
    EXPECT_EQ(title.fontName(), QStringLiteral("Georgia"));
}

TEST(ObservationTest, ASetterGivenTheStoredValueReportsNothing)
{
    auto clip = std::make_shared<KDAudio>();
    auto object = std::make_shared<KDQuartzObject>();
    Recorder recorder;
    clip->addObserver(&recorder);
    object->addObserver(&recorder);
    // 256 is the volume that a new clip already has, and the other three calls repeat initial
    // values as well.
    clip->setVolume(256);
    clip->setTrackStart(0);
    object->setBeginPosition({});
    object->setQuartzName({});
    EXPECT_TRUE(recorder.seen.empty());
    object->setBeginPosition({0, 0, 1, 1e-13}); // a small change is still a change
    EXPECT_EQ(recorder.seen.size(), 1u);
    clip->removeObserver(&recorder);
    object->removeObserver(&recorder);
}

// List reports carry items as the base pointer type, and any_cast accepts no other, not even a
// pointer to the derived class.
KDObjectPtr itemIn(const std::any& value)
{
    return std::any_cast<KDObjectPtr>(value);
}

TEST(ObservationTest, AnEditScopeSendsItsChangesWhenTheOutermostScopeEnds)
{
    KDAudioTrack track;
    for (const char* name : { "a", "b", "c", "d", "e", "f" })
        track.addAudio(QStringLiteral("/%1.mp3").arg(QLatin1String(name)), 2);
    // A snapshot of the six clips, so start[3] remains d however the list shifts. The clips are 2
    // s long, which puts d at 6.
    const auto start = track.medias();
    const auto added = std::make_shared<KDAudio>();
    const auto replacing = std::make_shared<KDAudio>();
    Recorder recorder;
    TrackMirror mirror(track);
    track.addObserver(&recorder);
    for (const auto& item : start)
        item->addObserver(&recorder);
    {
        KDEditScope edit;
        track.removeObjectFromMediasAtIndex(1); // b
        {
            KDEditScope inner;
            // With b gone the list is a, c, d, e, f, so index 3 is e, which stood at 4 before the
            // edit.
            track.removeObjectFromMediasAtIndex(3); // e
            start[0]->setTrackStart(100); // a: there and back
            // The value is back where the edit found it, so no report is due for it.
            start[0]->setTrackStart(0);
        }
        EXPECT_TRUE(recorder.seen.empty()) << "an inner scope sends nothing";
        track.insertObjectInMediasAtIndex(added, 0);
        // After the insertion the list is added, a, c, d, f, so index 2 is c.
        track.replaceObjectInMediasAtIndex(2, replacing); // c
        start[3]->setTrackStart(50); // d: twice, one report
        start[3]->setTrackStart(60);
        EXPECT_TRUE(recorder.seen.empty());
        EXPECT_TRUE(KDEditScope::isOpen());
    }
    EXPECT_FALSE(KDEditScope::isOpen());
    for (const auto& item : start)
        item->removeObserver(&recorder);
    track.removeObserver(&recorder);

    // Four reports remain from the many steps. An assertion, because the lines below index into
    // the list.
    ASSERT_EQ(recorder.seen.size(), 4u);
    EXPECT_EQ(recorder.seen[0].key, QStringLiteral("trackStart")) << "values first";
    EXPECT_EQ(std::any_cast<double>(recorder.seen[0].change.oldValue), 6.0);
    // The two changes to d become one report, from the first old value to the last new one.
    EXPECT_EQ(std::any_cast<double>(recorder.seen[0].change.newValue), 60.0);
    const mv::Change& removal = recorder.seen[1].change;
    EXPECT_EQ(removal.kind, mv::ChangeKind::Removal);
    EXPECT_EQ(removal.indexes, (std::vector<int64_t> { 1, 4 })) << "indexes as the edit found them";
    ASSERT_EQ(removal.oldItems.size(), 2u);
    EXPECT_EQ(itemIn(removal.oldItems[0]), start[1]);
    EXPECT_EQ(itemIn(removal.oldItems[1]), start[4]);
    EXPECT_EQ(recorder.seen[2].change.kind, mv::ChangeKind::Insertion);
    // Insertions and replacements count in the list as it ends: added, a, the replacement, d, f.
    EXPECT_EQ(recorder.seen[2].change.indexes, std::vector<int64_t> { 0 });
    EXPECT_EQ(itemIn(recorder.seen[2].change.newItems.at(0)), added);
    EXPECT_EQ(recorder.seen[3].change.kind, mv::ChangeKind::Replacement);
    EXPECT_EQ(recorder.seen[3].change.indexes, std::vector<int64_t> { 2 });
    EXPECT_EQ(itemIn(recorder.seen[3].change.oldItems.at(0)), start[2]);
    // Applying the reports in order must reproduce the track's list.
    EXPECT_EQ(mirror.differences(), "");
}

// Reorderings, replacements of replacements and items that come and go inside one edit: an
// observer that follows the reports holds the list as it ends.
TEST(ObservationTest, AnObserverFollowingACombinedEditHoldsTheListAsItEnds)
{
    const auto clip = [] { return std::make_shared<KDAudio>(); };
    const std::vector<std::function<void(KDTrack&)>> edits {
        [](KDTrack& t) { // the last item to the front, the first to the back
            // Taken before the removal, so the very same item returns at the front and the edit is
            // a true reordering: five items end as 4, 1, 2, 3, 0.
            const auto last = t.mediaAtIndex(4);
            t.removeObjectFromMediasAtIndex(4);
            t.insertObjectInMediasAtIndex(last, 0);
            const auto first = t.mediaAtIndex(1);
            t.removeObjectFromMediasAtIndex(1);
            t.addMedia(first);
        },
        [&clip](KDTrack& t) { // a replacement replaced again, and one of a new item
            t.replaceObjectInMediasAtIndex(1, clip());
            // The item replaced here existed only within the edit, so an observer never needs to
            // hear of it.
            t.replaceObjectInMediasAtIndex(1, clip());
            t.insertObjectInMediasAtIndex(clip(), 3);
            t.replaceObjectInMediasAtIndex(3, clip());
        },
        [&clip](KDTrack& t) { // an item that comes and goes; the list emptied and refilled
            t.insertObjectInMediasAtIndex(clip(), 2);
            t.removeObjectFromMediasAtIndex(2);
            // Keeps the items alive while the list is empty; they return in reverse order.
            const auto kept = t.medias();
            t.clearAll();
            for (auto it = kept.rbegin(); it != kept.rend(); ++it)
                t.addMedia(*it);
        },
        [&clip](KDTrack& t) { // several at once
            t.insertMediasAtIndexes({ clip(), clip() }, { 0, 3 });
            t.replaceMediasAtIndexes({ 1, 2 }, { clip(), clip() });
            t.removeMediasAtIndexes({ 0, 4, 5 });
        },
    };
    for (size_t n = 0; n < edits.size(); ++n) {
        KDAudioTrack track;
        for (int i = 0; i < 5; ++i)
            track.addAudio(QStringLiteral("/%1.mp3").arg(i), 1);
        // Made before the scope opens, so that it begins with the list the reports are relative
        // to.
        TrackMirror mirror(track);
        {
            KDEditScope edit;
            edits[n](track);
        }
        EXPECT_EQ(mirror.differences(), "") << "edit " << n;
        // The third edit takes eight list steps, so sending them one by one would break this
        // limit.
        EXPECT_LE(mirror.listReports, 6) << "edit " << n;
    }
}

class StoryboardObservationTest : public VideoTrackTest { };

TEST_F(StoryboardObservationTest, DeletingTheLastPhotoReportsWhatChangedOnly)
{
    JYConfig::setEffectOption(5); // a Ken Burns motion and a transition per photo
    KDVideoTrack track;
    for (int n = 1; n <= 150; ++n)
        track.addImage(photo(n));
    // 150 motions with a transition between neighbours: 150 + 149 = 299.
    ASSERT_EQ(track.quartzObjectCount(), 299);
    Recorder recorder;
    track.addObserver(&recorder);
    // A separate list, because deleted items leave the track but still need their observer removed
    // at the end.
    std::vector<KDObjectPtr> observed = track.medias();
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
        for (const auto& cell : track.quartzObjectAtIndex(i)->images())
            observed.push_back(cell);
    }
    for (const auto& item : observed)
        item->addObserver(&recorder);

    track.deleteImageAtIndex(298, 0);
    EXPECT_EQ(track.quartzObjectCount(), 297);
    // With hundreds of objects observed, rebuilding the storyboard or setting everything again
    // would go far past this limit.
    EXPECT_LE(recorder.seen.size(), 6u);
    for (const auto& item : observed)
        item->removeObserver(&recorder);
    track.removeObserver(&recorder);
}

TEST_F(StoryboardObservationTest, DeletingSelectedPhotosInOneEditIsOneRemoval)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    for (int n = 1; n <= 60; ++n)
        track.addImage(photo(n));
    struct PerKey final : mv::Observer {
        void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override
        {
            // Value reports are counted per object and key; list reports of the track are kept
            // whole.
            if (change.kind == mv::ChangeKind::Setting)
                ++values[{ &object, key }];
            else if (key == QLatin1String("medias"))
                lists.push_back(change);
        }
        std::map<std::pair<const mv::Observable*, QString>, int> values;
        std::vector<mv::Change> lists;
    } perKey;
    TrackMirror mirror(track);
    // Holds the objects through the edit, so their addresses remain valid as map keys.
    const auto observed = track.medias();
    track.addObserver(&perKey);
    for (const auto& item : observed)
        item->addObserver(&perKey);
    {
        // The motions of five photos across the storyboard, from the last one down.
        KDEditScope edit;
        // Goes downwards because each deletion takes two objects out: the lower indexes stay
        // right, while upwards each later index would be off.
        for (const int64_t index : { 100, 80, 50, 20, 6 })
            track.deleteImageAtIndex(index, 0);
    }
    for (const auto& item : observed)
        item->removeObserver(&perKey);
    track.removeObserver(&perKey);

    EXPECT_TRUE(storyboardIsSound(track));
    EXPECT_EQ(mirror.differences(), "");
    ASSERT_FALSE(perKey.lists.empty());
    EXPECT_EQ(perKey.lists.front().kind, mv::ChangeKind::Removal);
    // Five deletions of two objects each, combined into one removal.
    EXPECT_EQ(perKey.lists.front().indexes.size(), 10u) << "each photo's motion and one transition";
    // What follows the removal may insert or replace, but not remove again.
    for (size_t n = 1; n < perKey.lists.size(); ++n)
        EXPECT_NE(perKey.lists[n].kind, mv::ChangeKind::Removal);
    // However often the five deletions set a value, it is reported once.
    for (const auto& [place, reports] : perKey.values)
        EXPECT_EQ(reports, 1) << place.second.toStdString();
}

} // namespace
