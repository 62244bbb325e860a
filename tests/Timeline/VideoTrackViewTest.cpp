#include <FakeTimeline.h>

#include <TLConfig.h>
#include <TLImageView.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLVideoTrackView.h>
#include <UserDefaults.h>

#include <gtest/gtest.h>

namespace {

// A controller that may forbid removing effects.
class Controller : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    bool effectRemovable = true;
    bool timelineEffectRemovedAble() override { return effectRemovable; }
    int64_t timelineNeedImageCountForQuartz(const QString& name) override
    {
        return name == QLatin1String("Theme4") ? 4 : FakeTimelineController::timelineNeedImageCountForQuartz(name);
    }
};

// A video track that reports what a test tells it to.
class ScriptedTrack : public mv::Observable {
public:
    QStringList observedKeys() const override { return { "medias" }; }
    void send(mv::ChangeKind kind, std::vector<int64_t> indexes)
    {
        mv::Change change;
        change.kind = kind;
        change.indexes = std::move(indexes);
        notify(QStringLiteral("medias"), change);
    }
};

class VideoTrackViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        view_.resize(1000, 260);
        view_.setDatasource(&fake_);
        view_.setDelegate(&fake_);
        view_.loadView();
        view_.updateTimelineView();
        lane_.setTimelineView(&view_);
        lane_.resizeTrackView();
    }

    // The lane follows the storyboard's objects inserted one by one, in order.
    void load(FakeStoryboard storyboard)
    {
        fake_.storyboard = std::move(storyboard);
        for (size_t i = 0; i < fake_.storyboard.objects.size(); ++i)
            lane_.insertSubviewAtIndex(static_cast<int64_t>(i));
        fake_.clearCalls();
    }

    // A point at `fraction` of clip `index`'s width, half way up.
    QPointF at(int64_t index, double fraction) const
    {
        const QRectF f = lane_.quartzViewAtIndex(index)->frame();
        return { f.left() + fraction * f.width(), f.center().y() };
    }

    mv::IndexSet offsetsOf(int64_t index) const { return lane_.quartzViewAtIndex(index)->selectedIndexs(); }

    Controller fake_;
    TLTimeLineView view_;
    TLVideoTrackView lane_;
};

TEST_F(VideoTrackViewTest, AMotionBetweenTwoTransitionsSharesOneSlotAcrossThreeClips)
{
    // Dissolve a-b, Ken Burns b, Dissolve b-c.
    load(FakeStoryboard::K());
    ASSERT_EQ(lane_.clipCount(), 3);
    TLImageView* b = lane_.imageViewAtQuartzViewIndex(0, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 0), b);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(2, 0), b);
    EXPECT_EQ(lane_.locateImageView(b), std::make_pair(int64_t { 0 }, int64_t { 1 }));
    EXPECT_EQ(lane_.indexOfClipView(lane_.quartzViewAtIndex(2)), 2);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 1), nullptr);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(3, 0), nullptr);

    EXPECT_TRUE(lane_.hasSameImageWithPrevQuartzObjectAtIndex(1));
    EXPECT_TRUE(lane_.hasSameImageWithNextQuartzObjectAtIndex(1));
    EXPECT_TRUE(lane_.hasSameImageWithPrevTwoQuartzObjectAtIndex(2));
    EXPECT_TRUE(lane_.hasSameImageWithNextTwoQuartzObjectAtIndex(0));
    EXPECT_FALSE(lane_.hasSameImageWithPrevQuartzObjectAtIndex(0));
    EXPECT_FALSE(lane_.hasSameImageWithNextQuartzObjectAtIndex(2));
    EXPECT_FALSE(lane_.hasSameImageWithPrevTwoQuartzObjectAtIndex(7));
    // The shared slot spans from the first clip's last slot to the last clip's first.
    EXPECT_DOUBLE_EQ(b->frame().left(), lane_.quartzViewAtIndex(0)->imageRectAtIndex(1).left());
    EXPECT_DOUBLE_EQ(b->frame().right(), lane_.quartzViewAtIndex(2)->imageRectAtIndex(0).right());
}

TEST_F(VideoTrackViewTest, RemovingAClipLeavesTheSharedSlotWithItsNeighbours)
{
    load(FakeStoryboard::T());
    FakeStoryboard k = FakeStoryboard::K();
    fake_.storyboard.objects.push_back(k.objects[2]); // Dissolve b-c after Dissolve a-b
    lane_.insertSubviewAtIndex(1);
    TLImageView* b = lane_.imageViewAtQuartzViewIndex(0, 1);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 0), b) << "the new clip takes the slot it shares";

    // A Ken Burns on b comes in between them: all three hold b.
    fake_.storyboard.objects.insert(fake_.storyboard.objects.begin() + 1, k.objects[1]);
    fake_.storyboard.objects[2].start = 8;
    lane_.insertSubviewAtIndex(1);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 0), b);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(2, 0), b);

    fake_.storyboard.objects.erase(fake_.storyboard.objects.begin());
    lane_.removeSubviewAtIndex(0);
    ASSERT_EQ(lane_.clipCount(), 2);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(0, 0), b);
    EXPECT_EQ(lane_.locateImageView(b), std::make_pair(int64_t { 0 }, int64_t { 0 }));
}

TEST_F(VideoTrackViewTest, TheLaneFollowsTheTracksEdits)
{
    ScriptedTrack track;
    lane_.setObservered(&track);
    fake_.storyboard = FakeStoryboard::K();
    for (int64_t i = 0; i < 3; ++i)
        track.send(mv::ChangeKind::Insertion, { i });
    ASSERT_EQ(lane_.clipCount(), 3);
    EXPECT_EQ(lane_.quartzViewAtIndex(1)->quartzName(), QStringLiteral("Ken Burns"));

    // The motion becomes a transition b-d, then both dissolves leave in one edit.
    fake_.storyboard.objects[1] = fake_.storyboard.objects[0];
    fake_.storyboard.objects[1].start = 4;
    fake_.storyboard.objects[1].imagePaths = QStringList { "/photos/b.jpg", "/photos/d.jpg" };
    track.send(mv::ChangeKind::Replacement, { 1 });
    ASSERT_EQ(lane_.clipCount(), 3);
    EXPECT_EQ(lane_.quartzViewAtIndex(1)->quartzName(), QStringLiteral("Dissolve"));
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 1)->foregroundImagePath(), QStringLiteral("/photos/d.jpg"));

    TLQuartzView* middle = lane_.quartzViewAtIndex(1);
    fake_.storyboard.objects = { fake_.storyboard.objects[1] };
    track.send(mv::ChangeKind::Removal, { 0, 2 });
    ASSERT_EQ(lane_.clipCount(), 1);
    EXPECT_EQ(lane_.quartzViewAtIndex(0), middle);
    EXPECT_EQ(lane_.clipTime(0).start, 4.0);
    lane_.setObservered(nullptr);
}

TEST_F(VideoTrackViewTest, InsertPlacesNameASharedSlotThroughTheEarlierClip)
{
    load(FakeStoryboard::K());
    struct Case {
        int64_t clip;
        double fraction;
        int64_t index, offset;
    };
    const Case cases[] = {
        { 0, 0.25, 0, 0 }, // photo a
        { 0, 0.75, 0, 1 }, // photo b, as the first clip's last slot
        { 1, 0.5, 0, 1 },  // the Ken Burns on b
        { 2, 0.25, 0, 1 }, // b again, two clips back
        { 2, 0.75, 2, 1 }, // photo c
    };
    for (const Case& c : cases) {
        const QPointF p = at(c.clip, c.fraction);
        EXPECT_EQ(lane_.insertIndexAtPoint(p), c.index) << c.clip << " at " << c.fraction;
        EXPECT_EQ(lane_.insertOffsetAtPoint(p), c.offset) << c.clip << " at " << c.fraction;
    }
    const QPointF past = at(2, 1.5);
    EXPECT_EQ(lane_.indexOfSubviewAtPoint(past), mv::kNotFound);
    EXPECT_EQ(lane_.insertIndexAtPoint(past), 3);
    EXPECT_EQ(lane_.insertOffsetAtPoint(past), 0);
    // Exactly on a transition's right edge: past its slots.
    EXPECT_EQ(lane_.imageOffsetOfQuartzViewAtIndex(0, at(0, 1.0)), 2);
    EXPECT_EQ(lane_.insertOffsetAtPoint(at(0, 1.0)), 2);
    EXPECT_EQ(lane_.imageOffsetOfQuartzViewAtIndex(5, at(0, 0.5)), mv::kNotFound);
}

TEST_F(VideoTrackViewTest, TheSlotWalkVisitsEachPhotoOnce)
{
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        std::vector<std::pair<int64_t, int64_t>> places;
    };
    const Case cases[] = {
        { "K", FakeStoryboard::K(), { { 0, 0 }, { 0, 1 }, { 2, 1 } } },
        { "M", FakeStoryboard::M(), { { 0, 0 }, { 1, 1 } } },
        { "T", FakeStoryboard::T(), { { 0, 0 }, { 0, 1 } } },
    };
    for (const Case& c : cases) {
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        load(c.storyboard);
        std::vector<std::pair<int64_t, int64_t>> seen { { 0, 0 } };
        int64_t index = 0;
        int64_t offset = 0;
        while (lane_.existNextImageViewForQuartzIndex(index, offset))
            seen.emplace_back(index, offset);
        EXPECT_EQ(seen, c.places) << c.name;
        EXPECT_EQ(std::make_pair(index, offset), c.places.back()) << c.name << ": the end leaves the place";
    }
}

TEST_F(VideoTrackViewTest, ClickingASharedSlotSelectsItAsTheEarlierClipsLastPhoto)
{
    load(FakeStoryboard::K());
    lane_.selectIndex(2, 0);
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 0 }));
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 1 }));
    EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(0, 1)->isSelected());
    EXPECT_TRUE(lane_.containIndex(1, 0)) << "the Ken Burns's photo is the same slot";
    EXPECT_TRUE(lane_.containIndex(2, 0));
    EXPECT_FALSE(lane_.containIndex(2, 1));

    lane_.unHightlightAll();
    EXPECT_TRUE(lane_.selectedIndexSet().empty());
    EXPECT_TRUE(offsetsOf(0).empty());
    EXPECT_FALSE(lane_.imageViewAtQuartzViewIndex(0, 1)->isSelected());

    lane_.selectIndex(1, mv::kNotFound);
    EXPECT_TRUE(lane_.isSingleQuartzViewSelected());
    EXPECT_TRUE(lane_.quartzViewAtIndex(1)->isSelected());
    EXPECT_EQ(lane_.selectedSlotCount(), 1);
}

TEST_F(VideoTrackViewTest, SelectAllRecordsEachSharedPhotoOnce)
{
    load(FakeStoryboard::K());
    lane_.selectAllSubViews();
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 0, 2 })) << "the Ken Burns holds only a shared photo";
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 0, 1 }));
    EXPECT_EQ(offsetsOf(2), (mv::IndexSet { 1 }));
    EXPECT_EQ(lane_.selectedSlotCount(), 3) << "a, b and c";
    for (int64_t i = 0; i < 3; ++i)
        EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(0, i < 2 ? i : 1)->isSelected());
    EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(2, 1)->isSelected());
}

TEST_F(VideoTrackViewTest, DeletingClipsReportsProgressFromTheHighestDown)
{
    load(FakeStoryboard::K());
    for (int64_t i = 0; i < 3; ++i)
        lane_.selectIndex(i, mv::kNotFound);
    lane_.deleteSelectedViews();

    std::vector<int64_t> removed;
    for (const FakeCall& call : fake_.callsNamed(QStringLiteral("timelineSpinOffQuartzObjectAtIndex")))
        removed.push_back(call.args[0].toLongLong());
    EXPECT_EQ(removed, (std::vector<int64_t> { 2, 1, 0 }));
    const auto progress = fake_.callsNamed(QStringLiteral("timelineSetProgressValue"));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_NEAR(progress[0].args[0].toDouble(), 100.0 / 3, 1e-9);
    EXPECT_NEAR(progress[1].args[0].toDouble(), 200.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(progress[2].args[0].toDouble(), 100.0);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineStartProgress")), 1);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEndProgress")), 1);
    EXPECT_FALSE(fake_.callsNamed(QStringLiteral("timelineNeedCancel")).front().args[0].toBool());
    EXPECT_TRUE(lane_.selectedIndexSet().empty());
}

TEST_F(VideoTrackViewTest, DeletingSelectedPhotosRemovesThemHighestOffsetFirst)
{
    load(FakeStoryboard::K());
    lane_.selectAllSubViews();
    lane_.deleteSelectedViews();
    std::vector<std::pair<int64_t, int64_t>> removed;
    for (const FakeCall& call : fake_.callsNamed(QStringLiteral("timelineRemoveImageAtIndex")))
        removed.emplace_back(call.args[0].toLongLong(), call.args[1].toLongLong());
    EXPECT_EQ(removed, (std::vector<std::pair<int64_t, int64_t>> { { 2, 1 }, { 0, 1 }, { 0, 0 } }));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineSpinOffQuartzObjectAtIndex")), 0);
    const auto texts = fake_.callsNamed(QStringLiteral("timelineSetProgressText"));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].args[0].toString().contains(QLatin1String("c.jpg"))) << texts[0].args[0].toString().toStdString();
    EXPECT_FALSE(texts[0].args[0].toString().contains(QLatin1String("%@")));
    EXPECT_TRUE(offsetsOf(0).empty());
}

TEST_F(VideoTrackViewTest, AnEffectAloneIsKeptWhenTheApplicationForbidsRemovingIt)
{
    struct Case {
        const char* name;
        const char* quartz;
        bool removable;
        bool deleted;
    };
    const Case cases[] = {
        { "transition, forbidden", "Dissolve", false, false },
        { "transition, allowed", "Dissolve", true, true },
        { "None", "None", true, false },
    };
    for (const Case& c : cases) {
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        FakeStoryboard t = FakeStoryboard::T();
        t.objects[0].quartzName = QString::fromUtf8(c.quartz);
        load(t);
        fake_.effectRemovable = c.removable;
        lane_.selectIndex(0, mv::kNotFound);
        lane_.deleteSelectedViews();
        EXPECT_EQ(fake_.countOf(QStringLiteral("timelineSpinOffQuartzObjectAtIndex")), c.deleted ? 1 : 0) << c.name;
        EXPECT_EQ(fake_.countOf(QStringLiteral("timelineStartProgress")), c.deleted ? 1 : 0) << c.name;
        lane_.unHightlightAll();
    }
}

TEST_F(VideoTrackViewTest, WhichEffectDropsAreTaken)
{
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        const char* quartz;
        int64_t clip;
        double fraction;
        bool taken;
    };
    const Case cases[] = {
        { "transition on a transition", FakeStoryboard::T(), "Dissolve", 0, 0.25, true },
        { "transition on a joined photo", FakeStoryboard::K(), "Dissolve", 1, 0.5, false },
        { "motion on a movie", FakeStoryboard::M(), "Ken Burns", 0, 0.5, false },
        { "motion on a motion", FakeStoryboard::K(), "Ken Burns", 1, 0.5, true },
        { "motion on a photo that has one", FakeStoryboard::K(), "Ken Burns", 2, 0.25, false },
        { "motion on a free last photo", FakeStoryboard::K(), "Ken Burns", 2, 0.75, true },
        { "theme over a movie", FakeStoryboard::M(), "Theme Album", 0, 0.5, false },
        { "theme after the movie", FakeStoryboard::M(), "Theme Album", 1, 0.75, true },
        { "four-photo theme where two remain", FakeStoryboard::T(), "Theme4", 0, 0.25, true },
    };
    for (const Case& c : cases) {
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        load(c.storyboard);
        EXPECT_EQ(lane_.canQuartzDropAtPoint(QString::fromUtf8(c.quartz), at(c.clip, c.fraction)), c.taken) << c.name;
    }
    EXPECT_FALSE(lane_.canQuartzDropAtPoint(QStringLiteral("Dissolve"), at(0, 1.5))) << "past the end";
}

TEST_F(VideoTrackViewTest, AnEffectDropSendsOneRequestForItsSpan)
{
    load(FakeStoryboard::T());
    lane_.applyQuartzToPoint(QStringLiteral("Theme4"), at(0, 0.25));
    const auto merges = fake_.callsNamed(QStringLiteral("timelineMergeQuartzFromIndex"));
    ASSERT_EQ(merges.size(), 1u);
    std::vector<int64_t> span;
    for (int k = 0; k < 4; ++k)
        span.push_back(merges[0].args[k].toLongLong());
    EXPECT_EQ(span, (std::vector<int64_t> { 0, 0, 0, 1 })) << "the span ends at the last photo";

    lane_.applyQuartzToPoint(QStringLiteral("Wipe"), at(0, 0.75));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineInsertMotion")), 1);
    lane_.applyQuartzToPoint(QStringLiteral("Dissolve"), at(0, 0.25));
    const auto replaced = fake_.callsNamed(QStringLiteral("timelineReplaceQuartzAtIndex"));
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].args[0].toLongLong(), 0);
}

} // namespace
