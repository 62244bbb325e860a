/*
 * Puts questions and relays straight to the timeline controller, without pointer events, and
 * compares the answers with numbers worked out by hand. The tests fill the slideshow before or
 * after makeController(), then read lane frames, trim limits, movie cells or waveforms back
 * through the controller. What the controller passes on is read from two recorders of the fixture:
 * the tool bar's list of calls and the duration panel's list of shown texts. Waveforms arrive from
 * workers, so that test holds the workers at a gate and lets the event loop run before it looks at
 * the clip views.
 */
#include "TimelineFixture.h"

#include <QFileInfo>
#include <QTest>
#include <TLConfig.h>
#include <TLMusicView.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>
#include <future>

namespace {

class TimelineControllerTest : public TimelineTest {
protected:
    // Track 0 is there from the start; a higher index needs addSoundTrack() first, because the
    // pointer is dereferenced here.
    KDAudioTrack& sound(int64_t index = 0) { return *slideshow_->audioTrackAtIndex(index); }
};

TEST_F(TimelineControllerTest, LanesStackFromTheTitlesUpToTheRuler)
{
    slideshow_->addSoundTrack();
    slideshow_->addTitleTrack();
    TimelineViewController& controller = makeController();
    EXPECT_EQ(controller.timelineCountOfAudioTrack(), 2);
    EXPECT_EQ(controller.timelineCountOfTitleTrack(), 2);

    const QRectF visible = controller.timelineView()->visibleRect();
    // y counts upwards and a higher index lies lower: title 1 stands on 0, title 0 on 30, sound 1
    // on 60, sound 0 on 100. The video lane follows at 2 * 30 + 2 * 40 = 140. The effect lane
    // starts at the same 140, within the video lane, and the ruler hangs from the top of the
    // visible rectangle rather than resting on the lanes.
    const struct {
        const char* lane;
        QRectF frame;
        double y;
        double height;
    } cases[] = {
        { "title 0", controller.timelineFrameForTitleTrackViewAtIndex(0), 30, 30 },
        { "title 1", controller.timelineFrameForTitleTrackViewAtIndex(1), 0, 30 },
        { "sound 0", *controller.timelineFrameForAudioTrackViewAtIndex(0), 100, 40 },
        { "sound 1", *controller.timelineFrameForAudioTrackViewAtIndex(1), 60, 40 },
        { "video", controller.timelineFrameForVideoTrackView(), 140, 80 },
        { "effect", controller.timelineFrameForEffectTrackView(), 140, 20 },
        { "ruler", *controller.timelineFrameForRulerView(), visible.y() + visible.height() - 16, 16 },
    };
    for (const auto& entry : cases) {
        EXPECT_DOUBLE_EQ(entry.frame.y(), entry.y) << entry.lane;
        EXPECT_DOUBLE_EQ(entry.frame.height(), entry.height) << entry.lane;
        EXPECT_DOUBLE_EQ(entry.frame.x(), visible.x()) << entry.lane;
    }
    EXPECT_DOUBLE_EQ(controller.timelineFrameForRulerView()->width(), visible.width() + 1);
    // The sum is 60 + 80 + 80 + 16 = 236. The effect lane adds nothing, since it shares the video
    // lane's space.
    EXPECT_FLOAT_EQ(controller.timelineFrameHeight(), 2 * 30 + 2 * 40 + 80 + 16);
}

TEST_F(TimelineControllerTest, QuestionsAboutWhatDoesNotExistAnswerNeutrally)
{
    TimelineViewController& controller = makeController();
    for (int i = 1; i <= 5; ++i)
        slideshow_->videoTrack()->addImage(photo(i));
    const int64_t missing = slideshow_->videoTrack()->quartzObjectCount() + 2;
    EXPECT_EQ(controller.timelineQuartzObjectTrackStart(missing), TLTimeRange {});
    EXPECT_TRUE(controller.timelineQuartzNameAtVideoTrackIndex(missing).isEmpty());
    EXPECT_TRUE(controller.timelineImagesOfQuartzAtIndex(missing).isEmpty());
    EXPECT_EQ(controller.timelineNeedImageCountOfQuartzAtIndex(missing), 0);
    EXPECT_FALSE(controller.timelineIsVideoAtIndex(missing));
    // With a null out-pointer the negative answer still has to come back; the music question below
    // relies on the same.
    EXPECT_FALSE(controller.timelineIsVideoAtIndex(missing, 0, nullptr));
    EXPECT_EQ(controller.timelineAudioTrackStart(3, 0), TLTimeRange {});
    EXPECT_FALSE(controller.timelineGetMusicInfoFromIndex(0, 5, nullptr));
    EXPECT_FALSE(controller.timelineTitleTrackStart(0, 0));
    EXPECT_FALSE(controller.timelineGetTitleInfoFromIndex(0, 3));
    EXPECT_TRUE(controller.timelineGetTitleArrayAtTrackIndex(2, 0).isEmpty());
    // The one question here with a real answer: it goes by the effect's name, so it needs no
    // object on the track.
    EXPECT_EQ(controller.timelineNeedImageCountForQuartz(QStringLiteral("Album")), 4);
}

TEST_F(TimelineControllerTest, TrimLimitsOfSoundClipsAndTitles)
{
    TimelineViewController& controller = makeController();
    // A clip at 10 s using 2 s .. 8 s of a 30 s file.
    sound().insertAudio(QStringLiteral("/music/a.mp3"), 10, 30);
    // The track start is set last, so that the clip surely runs from 10 s to 10 + (8 - 2) = 16 s
    // when the limits are read.
    ASSERT_TRUE(sound().updateAudioMediaStop(0, 8));
    ASSERT_TRUE(sound().updateAudioMediaStart(0, 2));
    ASSERT_TRUE(sound().updateAudioTrackStart(0, 10));
    // The right edge may come within 1 s of the start, 10 + 1 = 11, and go out to the end of the
    // file, 10 + (30 - 2) = 38. The left edge may go back over the 2 s of unused sound, 10 - 2 =
    // 8, and forward to 1 s before the end, 16 - 1 = 15.
    EXPECT_EQ(controller.timelineAudioScaleRightZone(0, 0), (TLZone { 11, 38 }));
    EXPECT_EQ(controller.timelineAudioScaleLeftZone(0, 0), (TLZone { 8, 15 }));

    slideshow_->firstTitleTrack()->insertTitle(QStringLiteral("Banner"), 4, 6);
    // Index -1 stands for no title and counts from 0. Title 0 runs from 4 to 10 s, so 5 and 9 lie
    // 1 s inside its two ends, while the last limit for it is its end, 10.
    EXPECT_EQ(controller.timelineTitleTrackStartMin(-1, 0), (TLZone { 0, 1 }));
    EXPECT_EQ(controller.timelineTitleTrackStartMin(0, 0), (TLZone { 5, 9 }));
    EXPECT_DOUBLE_EQ(controller.timelinePreTitleTrackStartMin(0, 0), 10);
    EXPECT_DOUBLE_EQ(controller.timelinePreTitleTrackStartMin(-1, 0), 0);
}

// A cell stands for a movie clip only when the neighbour it names really is one showing it.
TEST_F(TimelineControllerTest, MovieCellsNameTheirClipAndNamesAloneProveNothing)
{
    TimelineViewController& controller = makeController();
    JYConfig::setEffectOption(2);
    slideshow_->videoTrack()->addImage(photo(1));
    slideshow_->videoTrack()->addVideo(QStringLiteral("/movies/clip10.mov"));
    slideshow_->videoTrack()->addImage(photo(2));
    slideshow_->videoTrack()->addImage(QStringLiteral("/photos/holiday_movie_flag_.jpg"));
    const KDVideoTrackPtr video = slideshow_->videoTrack();

    int thumbnailsOutsideTheClip = 0;
    // The expected answer is worked out from the model: the first photo of an object looks to the
    // object before it, any other photo to the one after. At either end of the track there is no
    // such neighbour, and the answer must be no.
    for (int64_t i = 0; i < video->quartzObjectCount(); ++i) {
        const auto object = video->quartzObjectAtIndex(i);
        int64_t named = -1;
        if (object->isVideo()) {
            EXPECT_TRUE(controller.timelineIsVideoAtIndex(i, mv::kNotFound, &named));
            EXPECT_EQ(named, i);
            continue;
        }
        for (int64_t k = 0; k < object->imageCount(); ++k) {
            // Reset for each cell, so that an index left by an earlier answer can't pass for this
            // one.
            named = -1;
            const bool movie = controller.timelineIsVideoAtIndex(i, k, &named);
            const auto neighbour = video->quartzObjectAtIndex(k == 0 ? i - 1 : i + 1);
            const bool shared = neighbour && neighbour->isVideo() && neighbour->firstImage() == object->imageAtIndex(k);
            EXPECT_EQ(movie, shared) << i << "," << k;
            if (shared) {
                ++thumbnailsOutsideTheClip;
                EXPECT_EQ(named, k == 0 ? i - 1 : i + 1);
            }
        }
    }
    // If no cell shared the clip's picture, the loop would only have compared false with false and
    // proved nothing.
    EXPECT_GT(thumbnailsOutsideTheClip, 0) << "the storyboard shows no transition beside the clip";
}

TEST_F(TimelineControllerTest, RelaysReachTheToolBar)
{
    TimelineViewController& controller = makeController();
    // The same relay has two outcomes: an empty storyboard clears the player, and one with a photo
    // seeks to the play-head. The whole list is compared below, so an extra call or a changed
    // order fails too.
    controller.timelineUpdatePlayerView();
    slideshow_->videoTrack()->addImage(photo(1));
    controller.timelineUpdatePlayerView();
    controller.timelineMediaViewSelected(nullptr, 0, mv::kNotFound, mv::kNotFound);
    controller.timelineEditImageAtIndex(1, 2);
    controller.timelineKenBurnsSettingAtIndex(3);
    controller.timelineEditMusicAtIndex(0, 1);
    controller.timelineEditSubtitleAtIndex(2, 0);
    EXPECT_EQ(toolBar_.calls,
        (QStringList { QStringLiteral("cleared"), QStringLiteral("seek 0"),
            QStringLiteral("mouseDown none %1 %1").arg(mv::kNotFound), QStringLiteral("image 1 2"),
            QStringLiteral("quartz 3"), QStringLiteral("music 0 1"), QStringLiteral("title 2 0") }));
    toolBar_.running = true;
    EXPECT_TRUE(controller.timelineIsRunning());
}

TEST_F(TimelineControllerTest, TheDurationPanelShowsThePlainDuration)
{
    // 0.1 + 0.2 is slightly more than 0.3 as a double, so this row fails if the text shows every
    // digit.
    const struct {
        double seconds;
        const char* text;
    } cases[] = { { 4.0, "4" }, { 2.5, "2.5" }, { 0.1 + 0.2, "0.3" }, { 12.25, "12.25" } };
    for (const auto& entry : cases)
        EXPECT_EQ(TimelineViewController::durationText(entry.seconds), QLatin1String(entry.text)) << entry.seconds;

    TimelineViewController& controller = makeController();
    slideshow_->firstTitleTrack()->insertTitle(QStringLiteral("Banner"), 0, 4);
    controller.timelineSettingDurationForTitleViewAtIndex(0, 0);
    // Title 5 does not exist, so this request must leave no second entry in the panel's list.
    controller.timelineSettingDurationForTitleViewAtIndex(5, 0);
    ASSERT_NE(panel_, nullptr);
    EXPECT_EQ(panel_->shown, QStringList { QStringLiteral("- title 0 4 4") });
}

// Waveforms come from workers; a clip view deleted before its waveform arrives gets nothing, and
// a controller that goes first takes every worker with it.
TEST_F(TimelineControllerTest, WaveformsReachOnlyTheClipViewsStillShown)
{
    // The gate holds the workers inside the sampler until it opens. The future is shared because
    // several workers wait on it at once.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    sampler_ = [released](const QString& path) -> std::optional<std::vector<int32_t>> {
        released.wait();
        if (path.contains(QStringLiteral("broken")))
            return std::nullopt;
        return std::vector<int32_t> { 10, 200, 30 };
    };
    TimelineViewController& controller = makeController();
    TLConfig::setShowAudioWaveasForground(true);
    for (const char* name : { "gone", "kept", "broken" })
        sound().addAudio(QStringLiteral("/music/%1.mp3").arg(QLatin1String(name)), 20);
    TLTrackView* lane = controller.timelineView()->audioTrackGroup().at(0);
    ASSERT_EQ(lane->clipCount(), 3);
    // Exact only because none of the three can finish before release->set_value().
    EXPECT_EQ(controller.waveforms().running(), 3u);

    sound().removeMediaAtIndex(0); // its view goes before the waveform is made
    release->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.waveforms().running() == 0; }, 10000));
    // No running worker does not yet mean a delivered waveform; a turn of the event loop lets
    // results still queued reach their views.
    QTest::qWait(0);
    // With the first clip removed, the other two have moved down to indexes 0 and 1.
    const auto* kept = dynamic_cast<TLMusicView*>(lane->clipViewAtIndex(0));
    const auto* broken = dynamic_cast<TLMusicView*>(lane->clipViewAtIndex(1));
    ASSERT_TRUE(kept && broken);
    EXPECT_EQ(kept->waveValue(), (std::vector<int32_t> { 10, 200, 30 }));
    EXPECT_TRUE(broken->waveValue().empty());

    // Workers still running when the controller ends are joined; nothing reaches a view after.
    sound().addAudio(QStringLiteral("/music/late.mp3"), 20);
    // The gate is already open, so joining the late worker can't hang. The event loop turns once
    // more below, where a result still queued for a deleted view would show up.
    controller_.reset();
    QTest::qWait(0);
}

} // namespace
