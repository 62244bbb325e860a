#include <FakeTimeline.h>
#include <SoundTitleTimeline.h>

#include <TLAudioTrackView.h>
#include <TLMusicView.h>
#include <TLConfig.h>
#include <TLPasteboard.h>
#include <TLTimeLineView.h>
#include <Localization.h>
#include <UserDefaults.h>

#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Sound lane 0 holds a clip trimmed before the project was saved: it uses 3 s .. 9 s of a 20 s
// file and starts at 2 s; then a whole 4 s clip at 10 s. Lanes 1 and 2 are empty.
FakeStoryboard reopenedProject()
{
    FakeStoryboard board = FakeStoryboard::K();
    board.audioTracks = { { { 2.0, 3.0, 9.0, 20.0, "/music/intro.mp3" }, { 10.0, 0.0, 4.0, 4.0, "/music/b.mp3" } },
                          {},
                          {} };
    return board;
}

class SoundLaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        loadSoundTitleTimeline(view_, fake_);
        for (int64_t i = 0; i < 2; ++i)
            lane(0)->insertSubviewAtIndex(i);
        pps_ = view_.pixelsPerSecond();
        fake_.clearCalls();
    }

    TLAudioTrackView* lane(size_t index) { return static_cast<TLAudioTrackView*>(view_.audioTrackGroup().at(index)); }

    // Selects clip `index` of lane 0 at its right (or left) trim zone, drags that edge to root x
    // and lets go.
    void trim(int64_t index, bool rightEdge, double toX)
    {
        TLAudioTrackView* l = lane(0);
        const QRectF f = l->clipFrameAtIndex(index);
        const QPointF grab(rightEdge ? f.right() - 2.0 : f.left() + 2.0, f.center().y());
        l->mouseDown(grab, false, false, 1);
        l->mouseDown(grab, false, false, 1);
        ASSERT_TRUE(rightEdge ? l->readyToDragRightBound() : l->readyToDragLeftBound());
        l->draggedMouse(QPointF(toX, f.center().y()));
        ASSERT_TRUE(l->isAudioBeDragged());
        l->updateForMouseDragged();
    }

    FakeTimelineController fake_ { reopenedProject() };
    TLTimeLineView view_;
    double pps_ = 0.0;
};

TEST_F(SoundLaneTest, DropLandsAtThePointersTimeOnItsOwnLane)
{
    lane(2)->dropMusics({ "/music/new.mp3" }, 300.0f);
    const auto calls = fake_.callsNamed("timelineAddMusics");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0].toStringList(), QStringList { "/music/new.mp3" });
    EXPECT_DOUBLE_EQ(calls[0].args[1].toDouble(), view_.pixel2Time(300.0f));
    EXPECT_EQ(calls[0].args[2].toLongLong(), 2);
}

TEST_F(SoundLaneTest, NewClipViewShowsTheUsedPart)
{
    const TLMusicView* clip = lane(0)->musicViewAtIndex(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->mediaStart(), 3.0);
    EXPECT_DOUBLE_EQ(clip->mediaStop(), 9.0);
    EXPECT_EQ(clip->subTitleString(), "6s - intro.mp3");
    EXPECT_EQ(lane(0)->clipFrameAtIndex(0).left(), 2.0 * pps_);
    EXPECT_EQ(lane(0)->indexOfClipView(clip), 0);
}

TEST_F(SoundLaneTest, RightTrimAfterReopeningKeepsTheUsedPart)
{
    // The clip ends at 8 s on the lane; its right edge drawn back to 7 s uses 3 s .. 8 s.
    trim(0, true, 7.0 * pps_);
    const auto calls = fake_.calls();
    std::vector<QString> names;
    for (const FakeCall& call : calls) {
        if (call.name.startsWith("timelineWillModify") || call.name.startsWith("timelineUpdate"))
            names.push_back(call.name);
    }
    EXPECT_EQ(names, (std::vector<QString> { "timelineWillModifyAudios", "timelineUpdateAudioMediaStop" }));
    const auto update = fake_.callsNamed("timelineUpdateAudioMediaStop");
    ASSERT_EQ(update.size(), 1u);
    EXPECT_NEAR(update[0].args[2].toDouble(), 8.0, 1e-3);
    EXPECT_NEAR(lane(0)->musicViewAtIndex(0)->mediaStop(), 8.0, 1e-3);
    EXPECT_FALSE(lane(0)->isAudioBeDragged());
}

TEST_F(SoundLaneTest, TrimsStayWithinTheDataSourcesLimits)
{
    // The fake's limits for the first clip: left edge -1 s .. 7 s, right edge 3 s .. 19 s.
    struct Case {
        const char* name;
        bool rightEdge;
        double toSeconds;
        const char* update;
        double written;
    };
    const Case cases[] = {
        { "left edge inside", false, 4.0, "timelineUpdateAudioMediaStart", 5.0 },
        { "left edge past the maximum", false, 7.5, "timelineUpdateAudioMediaStart", 8.0 },
        { "left edge before the minimum", false, -3.0, "timelineUpdateAudioMediaStart", 0.0 },
        { "right edge past the file's end", true, 30.0, "timelineUpdateAudioMediaStop", 20.0 },
        { "right edge before the minimum", true, 1.0, "timelineUpdateAudioMediaStop", 4.0 },
    };
    for (const Case& c : cases) {
        fake_.clearCalls();
        lane(0)->musicViewAtIndex(0)->setMediaStart(3.0);
        lane(0)->musicViewAtIndex(0)->setMediaStop(9.0);
        trim(0, c.rightEdge, c.toSeconds * pps_);
        const auto update = fake_.callsNamed(c.update);
        ASSERT_EQ(update.size(), 1u) << c.name;
        EXPECT_NEAR(update[0].args[2].toDouble(), c.written, 1e-3) << c.name;
    }
}

TEST_F(SoundLaneTest, ReversedLimitsPutTheEdgeAtTheMaximum)
{
    // A 4 s clip of a 0.5 s file: the right edge may go 11 s .. 10.5 s.
    fake_.storyboard.audioTracks[0][1].fileLength = 0.5;
    trim(1, true, 13.0 * pps_);
    const auto update = fake_.callsNamed("timelineUpdateAudioMediaStop");
    ASSERT_EQ(update.size(), 1u);
    EXPECT_NEAR(update[0].args[2].toDouble(), 0.5, 1e-3);
}

TEST_F(SoundLaneTest, SelectedClipsMoveAsATrainAndOnlyWithinTheirLane)
{
    TLAudioTrackView* l = lane(0);
    const QRectF second = l->clipFrameAtIndex(1);
    l->mouseDown(second.center(), false, false, 1);
    // Dragged left by 5 s, the clip stops against the first clip's end at 8 s.
    l->moveSelectedBy(static_cast<float>(-5.0 * pps_));
    const auto moves = fake_.callsNamed("timelineMoveAudios");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0].args[1].toDouble(), 8.0, 1e-3);
    EXPECT_EQ(fake_.countOf("timelineWillModifyAudios"), 1);

    QMimeData pasteboard;
    TLDeclareTrackMove(pasteboard, TLAudioTrackViewClassName);
    EXPECT_TRUE(l->acceptsMove(pasteboard, l));
    EXPECT_FALSE(lane(1)->acceptsMove(pasteboard, l));
}

TEST_F(SoundLaneTest, RecordingPlaceholderCyclesItsDotsAndWidensTheTimeline)
{
    TLAudioTrackView* l = lane(1);
    l->addAudioRecordTemporaryView();
    ASSERT_NE(l->recordingView(), nullptr);
    EXPECT_EQ(l->recordingView()->musicPath(), "Recording...");
    EXPECT_EQ(l->recordingView()->textColour(), QColor(Qt::red));
    EXPECT_EQ(l->recordingView()->frame().width(), 0.0);

    // One, two and three dots in turn, wherever the count started.
    const QStringList cycle { "Recording.", "Recording..", "Recording..." };
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        l->updateAudioRecordTemporaryView(0.0);
        seen << l->recordingView()->musicPath();
    }
    const auto first = cycle.indexOf(seen[0]);
    ASSERT_GE(first, 0);
    for (qsizetype i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], cycle[(first + i) % 3]);

    const double seconds = (view_.width() + 50.0) / pps_;
    l->updateAudioRecordTemporaryView(seconds);
    const QRectF f = l->recordingView()->frame();
    EXPECT_NEAR(f.width(), view_.time2Pixel(seconds), 1e-3);
    EXPECT_DOUBLE_EQ(l->recordingView()->mediaStop(), seconds);
    EXPECT_NEAR(view_.width(), f.right() + 100.0, 1.0);

    l->removeAudioRecordTemporaryView();
    EXPECT_EQ(l->recordingView(), nullptr);
}

TEST_F(SoundLaneTest, DoubleClickMenuAndSettingControlAskToEditTheClip)
{
    TLAudioTrackView* l = lane(0);
    const QPointF second = l->clipFrameAtIndex(1).center();
    const QPointF empty(1.0 * pps_, second.y());
    const QString trim = mv::localizedString("Lan_Audio_Trim");
    ASSERT_FALSE(trim.isEmpty());

    EXPECT_TRUE(l->mouseDoubleClicked(second));
    EXPECT_FALSE(l->mouseDoubleClicked(empty));
    fake_.running = true;
    l->mouseDoubleClicked(second);
    fake_.running = false;
    auto edits = fake_.callsNamed("timelineEditMusicAtIndex");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].args[0].toLongLong(), 1);
    EXPECT_EQ(edits[0].args[1].toLongLong(), 0);

    EXPECT_EQ(l->menuForPoint(second), nullptr); // pop-up menus are off
    TLConfig::setUsePopupMenu(true);
    EXPECT_EQ(l->menuForPoint(empty), nullptr);
    const std::unique_ptr<QMenu> menu = l->menuForPoint(second);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), trim);
    menu->actions()[0]->trigger();
    EXPECT_EQ(fake_.countOf("timelineEditMusicAtIndex"), 2);

    TLConfig::setShowSettingForMusic(true);
    TLMusicView* clip = l->musicViewAtIndex(1);
    clip->setIsSelected(true);
    clip->setIsSelected(true);
    EXPECT_EQ(clip->settingMenuTitles(), (QStringList { trim }));
    EXPECT_TRUE(clip->settingButtonVisible());
    clip->setIsSelected(false);
    EXPECT_FALSE(clip->settingButtonVisible());
}

// The controller with sound skins 30 high, 34 when selected.
class SkinnedSounds : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    std::optional<QImage> timelineNormalMusicBackground(int64_t) override { return skin(30); }
    std::optional<QImage> timelineSelectedMusicBackground(int64_t) override { return skin(34); }

private:
    static QImage skin(int height)
    {
        QImage image(30, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        return image;
    }
};

TEST(MusicViewLayout, WaveformAndTextPlaces)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    SkinnedSounds fake(reopenedProject());
    TLTimeLineView view;
    view.resize(1000, 260);
    view.setDatasource(&fake);
    view.setDelegate(&fake);
    view.loadView();
    TLMusicView clip;
    clip.setTimelineView(&view);
    clip.setTrackView(view.audioTrackGroup().at(0));
    clip.setFrame(QRectF(0, 0, 300, 40));
    clip.setMusicPath("/music/intro.mp3");
    clip.setMediaStop(6.0);
    clip.setShowForegroundImage(false);
    TLConfig::setMusicBackgroundShadowXOffset(4.0f);
    TLConfig::setMusicBackgroundShadowYOffset(1.0f);
    TLConfig::setMusicForegroundOffsetX(3.0f);
    TLConfig::setMusicForegroundOffsetY(2.0f);

    // The skin at its selected height in both states (34, centred on 30 at 5 .. 35 and raised
    // by the 4 difference), less its shadow, inset by the offsets.
    const QRectF skin = clip.backGroundRect();
    const QRectF expected(skin.x() + 3.0, skin.y() - 4.0 + 1.0 + 2.0, skin.width() - 4.0 - 6.0, 34.0 - 4.0);
    EXPECT_EQ(clip.foregroundRect(), expected);
    clip.setIsSelected(true);
    EXPECT_EQ(clip.foregroundRect(), expected);

    // Without the start time the text strip is no wider than the text; with a text offset it
    // sits at the clip's lower edge, not below it over the next lane.
    TLConfig::setMusicTextOffsetY(6.0f);
    const QRectF text = clip.titleRect();
    EXPECT_EQ(text.y(), 0.0);
    EXPECT_LT(text.width(), 300.0 - 6.0);
    EXPECT_EQ(text.x(), clip.TLMediaView::titleRect().x() + 3.0);

    // A right-trim copy shows only its end time: the strip keeps its whole width, so that the
    // end time stays at the copy's right end.
    clip.setShowSubTitle(false);
    clip.setShowStartTime(false);
    clip.setShowEndTime(true);
    EXPECT_EQ(clip.titleRect().width(), 300.0 - 6.0);
}

} // namespace
