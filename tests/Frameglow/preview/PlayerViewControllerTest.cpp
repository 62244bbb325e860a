// The preview controller with its real player view: render tracks bound to the slideshow's
// tracks, model changes reaching them, the preload range handed over off the main thread,
// progress and the end of play reported, the full-screen setting and the watermark.
#include "FakeEffects.h"

#include <GFAudioTrack.h>
#include <KDAudio.h>
#include <KDConfig.h>
#include <KDPlayerViewController.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>
#include <Setwell.h>
#include <VRConverWin.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

template <class Predicate>
bool eventually(Predicate done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

class RecordingDelegate final : public KDPlayerViewControllerDelegate {
public:
    void playerViewControllerProgress(KDPlayerViewController*, double value) override { progress = value; }
    void playerViewControllerDidCompleted(KDPlayerViewController*) override { ++completions; }
    void mouseEnterToPlayerArea(KDPlayerViewController*) override { ++entries; }
    void playerViewControllerFullScreenDidPlayed(KDPlayerViewController*) override { ++fullScreenPlays; }

    std::atomic<double> progress { -1 };
    std::atomic<int> completions { 0 };
    int entries = 0;
    int fullScreenPlays = 0;
};

KDPlayerViewController::Services fakeServices()
{
    KDPlayerViewController::Services services;
    services.effects = std::make_shared<FakeEffects>();
    services.applicationImage = [](const QString& name) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(name == QLatin1String("logo") ? Qt::red : Qt::black);
        return image;
    };
    return services;
}

KDQuartzObjectPtr motion(double start, double length)
{
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName("Ken Burns");
    object->setNeedImageCount(1);
    object->setTrackStart(start);
    object->setDuration(length);
    auto cell = std::make_shared<KDImage>();
    cell->setPath("missing.png");
    object->addImages({ cell });
    return object;
}

} // namespace

TEST(KDPlayerViewController, BindsEveryRenderTrackToItsModelTrack)
{
    const auto slideshow = std::make_shared<KDSlideshow>(); // one sound and one title track
    KDPlayerViewController controller(slideshow, fakeServices());
    EXPECT_EQ(controller.player(), nullptr); // nothing until the view is asked for
    GFTimelinePlayerView* view = controller.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller.view(), view);

    EXPECT_EQ(view->videoTrack()->observedObj(), slideshow->videoTrack());
    ASSERT_EQ(view->subtitleTrackGroup()->countOfTracks(), 1);
    EXPECT_EQ(view->subtitleTrackGroup()->trackAtIndex(0)->observedObj(), slideshow->titleTrackAtIndex(0));
    // Sound track 0 follows the sound track; the last, the movie sound, the video track.
    auto* sound = view->musicPlayer();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->audioTrackAtIndex(0)->observedObj(), slideshow->audioTrackAtIndex(0));
    EXPECT_EQ(sound->audioTrackAtIndex(1)->observedObj(), slideshow->videoTrack());

    // Model changes reach the render tracks: a composer, and a silent placeholder on the movie
    // sound track; a sound clip on its sound track.
    slideshow->videoTrack()->addQuartzObject(motion(0, 4));
    EXPECT_EQ(view->videoTrack()->countOfObjects(), 1);
    EXPECT_EQ(view->videoTrack()->composerAtIndex(0)->qtzType(), GFVideoComposer::kOnePhotoType);
    EXPECT_EQ(sound->audioTrackAtIndex(1)->countOfObjects(), 1);
    auto clip = std::make_shared<KDAudio>();
    clip->setFile("missing.mp3");
    clip->setSoundStop(3);
    slideshow->audioTrackAtIndex(0)->addMedia(clip);
    EXPECT_EQ(sound->audioTrackAtIndex(0)->countOfObjects(), 1);
}

TEST(KDPlayerViewController, PreloadRangeIsHandedToTheViewOffTheMainThread)
{
    const auto slideshow = std::make_shared<KDSlideshow>();
    KDPlayerViewController controller(slideshow, fakeServices());
    GFTimelinePlayerView* view = controller.view();

    controller.loadDataFromQuartzIndex(3, 7);
    EXPECT_TRUE(eventually([&] { return view->preloadRange() == GFIndexRange { 3, 5 }; }));
    controller.clear();
    EXPECT_TRUE(eventually([&] { return view->preloadRange() == GFIndexRange { 0, 0 }; }));
    // While the view unloads every composer a new range is not asked for.
    ASSERT_TRUE(eventually([&] { return !view->isUpdateing(); }));
    controller.loadDataFromQuartzIndex(1, 2);
    EXPECT_TRUE(eventually([&] { return view->preloadRange() == GFIndexRange { 1, 2 }; }));
    controller.loadDataFromQuartzIndex(mv::kNotFound, 7);
    EXPECT_TRUE(eventually([&] { return view->preloadRange() == GFIndexRange { 0, 0 }; }));
}

TEST(KDPlayerViewController, ReportsProgressAndTheEndOfPlayOutsideFullScreen)
{
    const auto slideshow = std::make_shared<KDSlideshow>();
    slideshow->videoTrack()->addQuartzObject(motion(0, 100));
    RecordingDelegate delegate; // outlives the controller, whose view reports until it goes
    KDPlayerViewController controller(slideshow, fakeServices());
    controller.setDelegate(&delegate);
    GFTimelinePlayerView* view = controller.view();

    controller.playerProgress(view, 0.25);
    EXPECT_DOUBLE_EQ(delegate.progress, 0.25);
    controller.playerDidCompleted(view);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_EQ(delegate.completions, 1);
    controller.enterPlayerArea(view);
    EXPECT_EQ(delegate.entries, 1);
    EXPECT_DOUBLE_EQ(controller.totalDuration(), 100.0);
}

TEST(KDPlayerViewController, InFullScreenTheControlsFollowPlayInsteadOfTheDelegate)
{
    const auto slideshow = std::make_shared<KDSlideshow>();
    slideshow->videoTrack()->addQuartzObject(motion(0, 125));
    RecordingDelegate delegate;
    KDPlayerViewController controller(slideshow, fakeServices());
    controller.setDelegate(&delegate);
    GFTimelinePlayerView* view = controller.view();
    KDFullScreenControls& controls = controller.fullScreenControls();

    controller.fullScreen();
    ASSERT_TRUE(view->isInFullScreenMode());
    ASSERT_TRUE(controls.isShown());

    // Progress arrives on the frame clock's thread; the labels change on the main thread.
    std::thread clock([&] { controller.playerProgress(view, 0.5); });
    clock.join();
    EXPECT_TRUE(eventually([&] { return controls.leftLabel()->text() == QLatin1String("01:02"); }));
    EXPECT_EQ(controls.rightLabel()->text(), "- 01:02");
    EXPECT_DOUBLE_EQ(delegate.progress, -1.0);

    controller.playerDidCompleted(view);
    EXPECT_TRUE(eventually([&] { return controls.leftLabel()->text() == QLatin1String("00:00"); }));
    EXPECT_EQ(delegate.completions, 0);

    // A click on the picture takes the controls down and brings them back.
    controller.playerMouseDown(view);
    EXPECT_FALSE(controls.isShown());
    controller.playerMouseDown(view);
    EXPECT_TRUE(controls.isShown());

    controller.fullScreen();
    EXPECT_FALSE(view->isInFullScreenMode());
    EXPECT_FALSE(controls.isShown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bar rides on the full-screen picture, stacked above it by the window manager, and never
// takes the keyboard: the picture's Space plays and pauses while the bar is shown, also after a
// stop.
TEST(KDPlayerViewController, InFullScreenTheBarRidesOnThePictureWhichKeepsTheKeyboard)
{
    const auto slideshow = std::make_shared<KDSlideshow>();
    slideshow->videoTrack()->addQuartzObject(motion(0, 125));
    RecordingDelegate delegate;
    KDPlayerViewController controller(slideshow, fakeServices());
    controller.setDelegate(&delegate);
    GFTimelinePlayerView* view = controller.view();
    controller.stop();
    controller.fullScreen();
    ASSERT_TRUE(view->isInFullScreenMode());
    VRConverWin* bar = VRConverWin::convertWin();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->windowHandle(), nullptr);
    EXPECT_EQ(bar->windowHandle()->transientParent(), view->windowHandle());
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(bar->testAttribute(Qt::WA_ShowWithoutActivating));

    // Space on the picture starts play through the bar (this track's picture ends at once).
    ASSERT_FALSE(controller.isRunning());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(view, &press);
    EXPECT_EQ(delegate.fullScreenPlays, 1);

    controller.fullScreen();
    EXPECT_FALSE(VRConverWin::convertWin());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(KDPlayerViewController, DoubleClickFullScreenFollowsTheSetting)
{
    const auto slideshow = std::make_shared<KDSlideshow>();
    KDPlayerViewController::Services services = fakeServices();
    KDPlayerViewController controller(slideshow, services); // the program's own setting
    KDConfig::showFlowPlayAndFullButton(false);
    EXPECT_FALSE(controller.needFullScreen(nullptr));
    KDConfig::showFlowPlayAndFullButton(true);
    EXPECT_TRUE(controller.needFullScreen(nullptr));
}

TEST(KDPlayerViewController, MuteInFullScreenUsesTheProgramsOwnLevel)
{
    const auto slideshow = std::make_shared<KDSlideshow>();
    KDPlayerViewController controller(slideshow, fakeServices());
    controller.view();
    KDOutputGain* gain = controller.outputGain();
    ASSERT_NE(gain, nullptr);
    gain->setVolume(0.6F);
    KDFullScreenControls& controls = controller.fullScreenControls();
    controls.refreshConverWin();
    controls.buttonUp(controls.voiceLogoButton());
    EXPECT_FLOAT_EQ(gain->volume(), 0.0F);
    controls.buttonUp(controls.voiceLogoButton());
    EXPECT_FLOAT_EQ(gain->volume(), 0.6F);
    controls.takeDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(KDPlayerViewController, WatermarkFromTheSharedSettings)
{
    Setwell::setWaterMarkType(0);
    Setwell::setWaterTextContent("Holiday 2026");
    Setwell::setWaterTextFontSize(32);
    Setwell::setWaterTextFontName("DejaVu Sans");
    Setwell::setWaterMarkPosition(4);
    Setwell::useWatermarkChanged(true);
    {
        KDPlayerViewController controller(std::make_shared<KDSlideshow>(), fakeServices());
        GFTimelinePlayerView* view = controller.view();
        EXPECT_EQ(view->watermarkContext(), "Holiday 2026");
        EXPECT_TRUE(view->watermarkImage().isNull());
        EXPECT_EQ(view->fontName(), "DejaVu Sans");
        EXPECT_EQ(view->position(), 4);
        EXPECT_TRUE(view->drawBanner());
        // The size over half the width the view loads with, kept for the movie build too.
        const float scale = 32.0F / (0.5F * KDPlayerViewController::kLoadedViewSize.width());
        EXPECT_FLOAT_EQ(view->fontSize(), scale);
        EXPECT_FLOAT_EQ(Setwell::waterTextFontSizeScale(), scale);
    }

    // A picture watermark whose file is gone takes the named application image.
    Setwell::setWaterMarkType(1);
    Setwell::setWaterImagePath("/nowhere/mark.png");
    Setwell::setDefaultWatermarkLogo(QVariant(QStringLiteral("logo")));
    {
        KDPlayerViewController controller(std::make_shared<KDSlideshow>(), fakeServices());
        GFTimelinePlayerView* view = controller.view();
        EXPECT_TRUE(view->watermarkContext().isEmpty());
        ASSERT_FALSE(view->watermarkImage().isNull());
        EXPECT_EQ(view->watermarkImage().pixelColor(0, 0), QColor(Qt::red));
    }
    Setwell::setWaterMarkType(0);
    Setwell::useWatermarkChanged(false);
}
