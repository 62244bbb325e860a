#include "ModelFixture.h"
#include "VideoTrackFixture.h"

#include <KDAudioTrack.h>
#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDTitle.h>
#include <future>
#include <thread>

namespace {

struct Seen {
    QString key;
    mv::Change change;
    std::thread::id thread;
};

struct Recorder final : mv::Observer {
    void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
    {
        seen.push_back({ key, change, std::this_thread::get_id() });
    }
    std::vector<Seen> seen;
};

TEST(ObservationTest, EachClassReportsItsFixedKeysBaseFirst)
{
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
        changer = std::this_thread::get_id();
        clip->setVolume(128);
        clip->setTrackStart(4.5);
    }).join();
    clip->removeObserver(&recorder);
    clip->setVolume(0);

    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].key, QStringLiteral("volume"));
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
    EXPECT_EQ(observer.counts, (std::vector<int64_t> { 1, 2, 2, 0 }));
}

TEST(ObservationTest, EffectObjectCellsNotifyOutsideTheirLock)
{
    KDQuartzObject transition;
    transition.setNeedImageCount(2);
    struct CellObserver final : mv::Observer {
        void observeValue(const QString&, mv::Observable& object, const mv::Change& change) override
        {
            auto& o = static_cast<KDQuartzObject&>(object);
            counts.push_back(std::async(std::launch::async, [&o] { return o.countOfImages(); }).get());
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
    EXPECT_EQ(observer.counts, (std::vector<int64_t> { 1, 0 }));
    ASSERT_EQ(observer.cells.size(), 1u);
    EXPECT_EQ(observer.cells[0], cell);
}

TEST(ObservationTest, TitleLinesReportListChanges)
{
    KDTitle title;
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

class StoryboardObservationTest : public VideoTrackTest { };

TEST_F(StoryboardObservationTest, DeletingTheLastPhotoReportsWhatChangedOnly)
{
    JYConfig::setEffectOption(5); // a Ken Burns motion and a transition per photo
    KDVideoTrack track;
    for (int n = 1; n <= 150; ++n)
        track.addImage(photo(n));
    ASSERT_EQ(track.quartzObjectCount(), 299);
    Recorder recorder;
    track.addObserver(&recorder);
    std::vector<KDObjectPtr> observed = track.medias();
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
        for (const auto& cell : track.quartzObjectAtIndex(i)->images())
            observed.push_back(cell);
    }
    for (const auto& item : observed)
        item->addObserver(&recorder);

    track.deleteImageAtIndex(298, 0);
    EXPECT_EQ(track.quartzObjectCount(), 297);
    EXPECT_LE(recorder.seen.size(), 6u);
    for (const auto& item : observed)
        item->removeObserver(&recorder);
    track.removeObserver(&recorder);
}

} // namespace
