// The preview player view on a display: seeks show the frame of their time (read back from the
// widget), play runs to the end and stops from the frame clock's thread, also while the view is
// destroyed, the watermark and the blank screen draw over the picture, and the keys and double
// click of full screen.
#include "PlayerViewFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <gtest/gtest.h>

using namespace playerview;

namespace {

// How long a test waits for a frame or a state of the engine before it fails: enough for a
// loaded machine, and for the thread checker, which runs the engine many times slower.
#if defined(__SANITIZE_THREAD__)
constexpr int kPatienceMs = 120000;
#else
constexpr int kPatienceMs = 30000;
#endif

template <class Predicate>
bool waitFor(Predicate done, int timeoutMs = kPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Two photo motions, red for 0..3 s and green for 3..6 s, shown in a window of their own.
struct ShownPlayer {
    ShownPlayer()
    {
        player.add(QStringLiteral("Ken Burns"), 0.0, 3.0, { player.cell(Qt::red) });
        player.add(QStringLiteral("Ken Burns"), 3.0, 3.0, { player.cell(Qt::green) });
        player.view.updateData({ 0, 2 });
        player.view.setFrameShownObserver([this](const GFTimelinePlayerView::ShownFrame& frame) {
            ++framesShown;
            lastShownTime = frame.time;
        });
        window.resize(200, 120);
        player.view.setParent(&window);
        player.view.setGeometry(0, 0, 160, 90);
        window.show();
        player.view.setFocus();
        EXPECT_TRUE(waitFor([&] { return player.view.isVisible(); }));
    }
    // The colour at the centre of what the widget shows, once a frame of `time` was painted.
    QColor centreAfterSeek(double time)
    {
        const int before = framesShown;
        player.view.seekTo(time);
        // Drawn on the seeking thread: the frame of the sought time comes after any before it.
        EXPECT_TRUE(waitFor([&] { return framesShown > before && lastShownTime == time; }))
            << "no frame shown for " << time;
        const QImage shown = player.view.grab().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
    void key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&player.view, &press);
    }

    QWidget window;
    Player player { QSize(160, 90) };
    int framesShown = 0;
    double lastShownTime = -1.0;
};

bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 16 && std::abs(actual.green() - expected.green()) < 16
        && std::abs(actual.blue() - expected.blue()) < 16;
}

TEST(GFTimelinePlayerViewTest, ASeekShowsTheFrameOfItsTimeAndAPastTheEndSeekClamps)
{
    ShownPlayer p;
    EXPECT_PRED2(near, p.centreAfterSeek(1.0), QColor(Qt::red));
    EXPECT_PRED2(near, p.centreAfterSeek(4.5), QColor(Qt::green));
    EXPECT_PRED2(near, p.centreAfterSeek(0.5), QColor(Qt::red)) << "back again";
    p.player.view.seekTo(100.0);
    EXPECT_DOUBLE_EQ(p.player.view.currentTime(), 6.0) << "limited to the video's length";
}

TEST(GFTimelinePlayerViewTest, ASeekOutsideTheLoadedComposersLoadsTheOneItNeeds)
{
    ShownPlayer p;
    p.player.view.updateData({ 0, 0 }); // the timeline shows nothing: every composer unloads
    EXPECT_PRED2(near, p.centreAfterSeek(4.0), QColor(Qt::green));
}

TEST(GFTimelinePlayerViewTest, ASeekWhileStillReadiesEveryComposerTheTimelineShows)
{
    ShownPlayer p;
    EXPECT_PRED2(near, p.centreAfterSeek(1.0), QColor(Qt::red));
    // The green motion is loaded but not drawn: only the readying gives it its textures before
    // play reaches its cut.
    const auto next = p.player.view.videoTrack()->composerAtIndex(1);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(waitFor([&] { return next->dataReady(); }, 10000));
    EXPECT_PRED2(near, p.centreAfterSeek(4.0), QColor(Qt::green)) << "a readied composer draws its photo";
}

TEST(GFTimelinePlayerViewTest, PlayRunsToTheEndAndTheDelegateStopsTheViewFromTheTick)
{
    ShownPlayer p;
    p.player.view.seekTo(5.5);
    p.player.view.play();
    EXPECT_TRUE(p.player.view.isRunning());
    ASSERT_TRUE(waitFor([&] { return p.player.completions > 0; }));
    EXPECT_TRUE(waitFor([&] { return !p.player.view.isRunning(); }));
    EXPECT_GT(p.player.lastProgress, 5.5 / 6.0) << "progress is a fraction of the length";
    EXPECT_LE(p.player.lastProgress, 1.0);
    EXPECT_GT(p.lastShownTime, 5.5) << "play continued from the sought time";
    p.player.view.play();
    EXPECT_TRUE(waitFor([&] { return p.lastShownTime < 1.0; })) << "play after stop starts at 0";
    p.player.view.pause();
    const double paused = p.player.view.currentTime();
    p.player.view.play();
    EXPECT_TRUE(waitFor([&] { return p.player.view.currentTime() > paused; }));
    EXPECT_LT(p.player.view.currentTime(), paused + 1.0) << "play after pause continues";
    p.player.view.stop();
}

// A view whose delegate stops play from a tick that is held until the view's destructor has
// begun, as an application does when its preview closes at the end of play.
class StoppedWhileDestroyed final : public PlayerSource {
public:
    StoppedWhileDestroyed()
    {
        view = std::make_unique<GFTimelinePlayerView>();
        view->resize(64, 36);
        view->setDelegate(this);
        view->setDatasource(this);
        view->awakeFromNib();
        add(QStringLiteral("Ken Burns"), 0.0, 3.0, { cell(Qt::red) });
    }
    void playerProgress(GFTimelinePlayerView* player, double) override
    {
        if (held.exchange(true)) {
            if (destroying)
                ++callsAfterDestroying;
            return;
        }
        ticking = true;
        for (int waited = 0; !destroying && waited < kPatienceMs; ++waited)
            QThread::msleep(1);
        // By now the destructor waits for this tick.
        QThread::msleep(100);
        player->stop();
        stoppedFromTheTick = !player->isRunning();
    }

    std::unique_ptr<GFTimelinePlayerView> view;
    std::atomic<bool> held { false };
    std::atomic<bool> ticking { false };
    std::atomic<bool> destroying { false };
    std::atomic<bool> stoppedFromTheTick { false };
    std::atomic<int> callsAfterDestroying { 0 };

protected:
    void stopPlayer(GFTimelinePlayerView* player) override { player->stop(); }
};

TEST(GFTimelinePlayerViewTest, TheDelegateStopsPlayFromATickWhileTheViewIsDestroyed)
{
    StoppedWhileDestroyed p;
    p.view->play();
    ASSERT_TRUE(waitFor([&] { return p.ticking.load(); }));
    p.destroying = true;
    p.view.reset();
    EXPECT_TRUE(p.stoppedFromTheTick) << "the engine stays whole until the tick in progress has ended";
    EXPECT_EQ(p.callsAfterDestroying, 0);
}

TEST(GFTimelinePlayerViewTest, TheWatermarkAndTheBlankScreenDrawOverThePicture)
{
    ShownPlayer p;
    p.player.view.setFontColor(Qt::blue);
    p.player.view.setWatermarkContext(QStringLiteral("mark"));
    p.player.view.setDrawBanner(true);
    p.centreAfterSeek(1.0);
    const QImage marked = p.player.view.grab().toImage();
    EXPECT_PRED2(near, marked.pixelColor(2, marked.height() - 3), QColor(Qt::blue)) << "lower-left corner";
    EXPECT_PRED2(near, marked.pixelColor(marked.width() / 2, marked.height() / 2), QColor(Qt::red));

    const int before = p.framesShown;
    p.player.view.blankScreen();
    ASSERT_TRUE(waitFor([&] { return p.framesShown > before; }));
    const QImage blank = p.player.view.grab().toImage();
    EXPECT_PRED2(near, blank.pixelColor(blank.width() / 2, blank.height() / 2), QColor(Qt::black));

    // Blanking while the frame clock draws: one lock order on both paths, so neither waits forever.
    p.player.view.play();
    for (int i = 0; i < 20; ++i) {
        p.player.view.blankScreen();
        QThread::msleep(5);
    }
    p.player.view.stop();
    EXPECT_FALSE(p.player.view.isRunning());
}

TEST(GFTimelinePlayerViewTest, FEntersFullScreenSpaceReachesTheDelegateEscapeLeaves)
{
    ShownPlayer p;
    GFTimelinePlayerView& view = p.player.view;
    p.key(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(p.player.spaceKeys, 0) << "space only counts in full screen";
    p.key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(p.player.exitedFullMode, 0);

    p.key(Qt::Key_F, QStringLiteral("f"));
    EXPECT_TRUE(view.isInFullScreenMode());
    EXPECT_TRUE(view.isWindow());
    EXPECT_EQ(p.player.enteredFullMode, 1);
    p.key(Qt::Key_F, QStringLiteral("f"));
    EXPECT_EQ(p.player.enteredFullMode, 1) << "f does not leave full screen";
    p.key(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(p.player.spaceKeys, 1);

    p.key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(view.isInFullScreenMode());
    EXPECT_EQ(p.player.exitedFullMode, 1);
    EXPECT_FALSE(view.isWindow()) << "back in its window";
    EXPECT_EQ(view.parentWidget(), &p.window);
    EXPECT_EQ(view.geometry(), QRect(0, 0, 160, 90));
}

TEST(GFTimelinePlayerViewTest, ADoubleClickTogglesFullScreenOnlyWhenTheDelegateAgrees)
{
    ShownPlayer p;
    GFTimelinePlayerView& view = p.player.view;
    const auto doubleClick = [&] {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    p.player.allowFullScreen = false;
    doubleClick();
    EXPECT_FALSE(view.isInFullScreenMode());
    p.player.allowFullScreen = true;
    doubleClick();
    EXPECT_TRUE(view.isInFullScreenMode());
    doubleClick();
    EXPECT_FALSE(view.isInFullScreenMode());
}

TEST(GFTimelinePlayerViewTest, DisablingTheSoundMutesThePlayerAndIsAnnounced)
{
    struct Recorder : mv::Observer {
        std::vector<bool> values;
        void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
        {
            EXPECT_EQ(key, QStringLiteral("disableAudio"));
            values.push_back(std::any_cast<bool>(change.newValue));
        }
    } recorder;
    Player player(QSize(64, 36));
    player.view.addObserver(&recorder);
    player.view.setDisableAudio(true);
    EXPECT_TRUE(player.view.disableAudio());
    EXPECT_TRUE(player.view.musicPlayer()->disable());
    player.view.setDisableAudio(false);
    EXPECT_FALSE(player.view.musicPlayer()->disable());
    EXPECT_EQ(recorder.values, (std::vector<bool> { true, false }));
    player.view.removeObserver(&recorder);
}

} // namespace
