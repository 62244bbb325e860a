// The full-screen controls over a fake transport: shown once and refreshed, taken down on the
// eleventh quiet second, play and pause in step, mute through the program's own level, seeking
// by the progress slider and the time labels.
#include <KDFullScreenControls.h>
#include <QCoreApplication>
#include <VRConverWin.h>
#include <gtest/gtest.h>

namespace {

// Stands in for the player: commands change plain public fields that a test can set beforehand and
// inspect afterwards. Seeking records the target but does not move the current time.
class FakeTransport final : public KDFullScreenTransport {
public:
    bool isRunning() const override { return running; }
    void play() override { running = true; }
    void pause() override { running = false; }
    void seekTo(double seconds) override { soughtTo = seconds; }
    double currentTime() const override { return current; }
    double totalDuration() const override { return total; }
    void exitFullScreen() override { ++exits; }
    void fullScreenDidPlayed() override { ++played; }
    void fullScreenDidPaused() override { ++paused; }
    float outputVolume() const override { return volume; }
    void setOutputVolume(float value) override { volume = value; }

    bool running = false;
    // Negative, so that no real seek target can be mistaken for the starting value.
    double soughtTo = -1;
    double current = 0;
    // 125 seconds reads as 02:05, which exercises both minutes and seconds in the labels.
    double total = 125;
    int exits = 0;
    int played = 0;
    int paused = 0;
    float volume = 1.0F;
};

class FullScreenControlsTest : public testing::Test {
protected:
    ~FullScreenControlsTest() override
    {
        // The controls go first, while the transport still exists. Objects handed to deleteLater()
        // wait for an event loop, which these tests do not run, so their deletion is carried out
        // here by hand.
        controls.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeTransport transport;
    // Declared after the transport, which the controls call back into.
    std::unique_ptr<KDFullScreenControls> controls = std::make_unique<KDFullScreenControls>(transport);
};

} // namespace

TEST_F(FullScreenControlsTest, ShownOnceThenOnlyRefreshed)
{
    controls->refreshConverWin();
    ASSERT_TRUE(controls->isShown());
    VRButton* play = controls->playButton();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(controls->progressSlider(), nullptr);
    ASSERT_NE(controls->voiceSlider(), nullptr);
    ASSERT_NE(controls->leftLabel(), nullptr);
    // One quiet tick is counted first, so the zero expected below shows that a refresh restarts
    // the count.
    controls->hideFullControl();
    controls->refreshConverWin();
    EXPECT_EQ(controls->playButton(), play); // no new controls
    EXPECT_EQ(controls->autoTime(), 0);

    controls->toggle();
    EXPECT_FALSE(controls->isShown());
    // Taking the controls down clears the pointer as well; the old button must not be used after
    // this.
    EXPECT_EQ(controls->playButton(), nullptr);
    controls->toggle();
    EXPECT_TRUE(controls->isShown());
}

TEST_F(FullScreenControlsTest, GoneOnTheEleventhQuietTickAndMouseActivityStartsAgain)
{
    controls->refreshConverWin();
    for (int tick = 0; tick < 5; ++tick)
        controls->hideFullControl();
    controls->restoreAutoHideTime(); // the mouse moved over the bar
    // Fifteen ticks have passed since the controls appeared but ten since the mouse moved, so they
    // stay; the next tick is the eleventh and takes them down.
    for (int tick = 0; tick < 10; ++tick)
        controls->hideFullControl();
    EXPECT_TRUE(controls->isShown());
    controls->hideFullControl();
    EXPECT_FALSE(controls->isShown());
    EXPECT_EQ(controls->progressSlider(), nullptr);
}

TEST_F(FullScreenControlsTest, PlayButtonPlaysAndPausesAndTellsTheDelegate)
{
    controls->refreshConverWin();
    controls->buttonUp(controls->playButton());
    EXPECT_TRUE(transport.running);
    EXPECT_EQ(transport.played, 1);
    // The key shares the button's path: it sees that the transport runs, pauses it and reports the
    // pause once.
    controls->playOrPause(); // the space key
    EXPECT_FALSE(transport.running);
    EXPECT_EQ(transport.paused, 1);
    controls->buttonUp(controls->exitButton());
    EXPECT_EQ(transport.exits, 1);
}

TEST_F(FullScreenControlsTest, MuteRemembersTheLevelAndTheVolumeSliderLeavesTheMuteState)
{
    // Differs from the transport's initial 1.0, so restoring a fixed full volume instead of the
    // remembered level would fail.
    transport.volume = 0.6F;
    controls->refreshConverWin();
    EXPECT_FALSE(controls->isMuteVoice());
    controls->buttonUp(controls->voiceLogoButton());
    EXPECT_TRUE(controls->isMuteVoice());
    EXPECT_FLOAT_EQ(transport.volume, 0.0F);
    controls->buttonUp(controls->voiceLogoButton());
    EXPECT_FALSE(controls->isMuteVoice());
    EXPECT_FLOAT_EQ(transport.volume, 0.6F);

    // A level barely above zero still counts as sound; the mute state must not come from a rounded
    // value.
    controls->sliderDraged(controls->voiceSlider(), 0.005);
    EXPECT_FLOAT_EQ(transport.volume, 0.005F);
    EXPECT_FALSE(controls->isMuteVoice());
}

TEST_F(FullScreenControlsTest, MuteButtonStartsMutedAtLevelZero)
{
    // Set before the controls are shown, because they take their first mute state from the level
    // they find.
    transport.volume = 0.0F;
    controls->refreshConverWin();
    EXPECT_TRUE(controls->isMuteVoice());
}

TEST_F(FullScreenControlsTest, ProgressSliderSeeksAndLabelsFollow)
{
    transport.current = 31.25;
    controls->refreshConverWin();
    // Both times are cut to whole seconds: 31.25 shows as 31, and the remaining 93.75 as 01:33.
    EXPECT_EQ(controls->leftLabel()->text(), "00:31");
    EXPECT_EQ(controls->rightLabel()->text(), "- 01:33");

    // Half of 125 is 62.5. The fake's current time stays at 31.25, so the labels can follow only
    // the slider; each side is cut to 01:02, and together they show one second less than the
    // total.
    controls->sliderDraged(controls->progressSlider(), 0.5);
    EXPECT_DOUBLE_EQ(transport.soughtTo, 62.5);
    EXPECT_EQ(controls->leftLabel()->text(), "01:02");
    EXPECT_EQ(controls->rightLabel()->text(), "- 01:02");

    // At the end the display goes back to the start: nothing elapsed and the whole 125 seconds
    // remaining.
    controls->showCompleted();
    EXPECT_EQ(controls->leftLabel()->text(), "00:00");
    EXPECT_EQ(controls->rightLabel()->text(), "- 02:05");
}

TEST(FullScreenControls, StoredRectangleTargetHasNoVolumeSliderNorLabels)
{
    FakeTransport transport;
    {
        // The predicate answering true selects the reduced set of controls. The inner scope
        // destroys them before the pending deletions are sent, so that the shared window pointer
        // can be checked for null afterwards.
        KDFullScreenControls controls(transport, [] { return true; });
        controls.refreshConverWin();
        EXPECT_NE(controls.playButton(), nullptr);
        EXPECT_EQ(controls.voiceSlider(), nullptr);
        EXPECT_EQ(controls.leftLabel(), nullptr);
        EXPECT_EQ(controls.rightLabel(), nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VRConverWin::convertWin(), nullptr);
}
