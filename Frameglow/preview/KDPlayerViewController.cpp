/*
 * Joins a slideshow model to the timeline player view that draws and sounds it. view() builds the
 * player on first use and installs this controller as its delegate and data source; the view then
 * asks for track counts, composers and paths, which are answered from the slideshow and the effect
 * facts. As the player creates its own tracks and clips, each is bound as an observer of its model
 * object. The controller is also the transport behind the full-screen controls, so their commands
 * pass through here to the view and to the output gain. Calls made without a view or slideshow
 * mostly do nothing or return neutral values.
 */
#include "KDPlayerViewController.h"

#include "KDWatermarkSetup.h"

#include <Check.h>
#include <GFAudio.h>
#include <GFAudioTrack.h>
#include <KDConfig.h>
#include <KDSkin.h>
#include <KDTitle.h>
#include <Log.h>
#include <QMetaObject>

namespace {

// Fills in only what the caller left empty, so a test can replace one service and keep the
// program's others. isRXTarget is not filled in: the controls read an empty function as false.
KDPlayerViewController::Services withProgramServices(KDPlayerViewController::Services services)
{
    if (!services.effects)
        services.effects = std::make_shared<KDCatalogueEffectFacts>();
    if (!services.canShowFullScreen)
        services.canShowFullScreen = [] { return KDConfig::canShowFlowPlayAndFullButton(); };
    if (!services.applicationImage)
        services.applicationImage = [](const QString& name) { return KDSkin::imageNamed(name); };
    return services;
}

} // namespace

std::unique_ptr<KDPlayerViewController> KDPlayerViewController::viewController(
    KDSlideshowPtr slideshow, Services services)
{
    return std::make_unique<KDPlayerViewController>(std::move(slideshow), std::move(services));
}

// translation_ is built from the effects held in services_, so services_ has to be initialised
// first and its effects must be non-null, which withProgramServices() ensures. The player view is
// not made here but by the first call of view().
KDPlayerViewController::KDPlayerViewController(KDSlideshowPtr slideshow, Services services)
    : services_(withProgramServices(std::move(services)))
    , translation_(*services_.effects)
    , slideshow_(std::move(slideshow))
    , controls_(
          std::make_unique<KDFullScreenControls>(static_cast<KDFullScreenTransport&>(*this), services_.isRXTarget))
{
}

KDPlayerViewController::~KDPlayerViewController()
{
    MV_LOG_INFO("Destroy KDPlayerViewController...");
    // The worker's callback holds a plain pointer to the view, so the worker has to go while the
    // view still exists.
    preloadWorker_.reset();
    // On its way out the gain hands the sound device back to the view's music player, so both must
    // still be alive: this has to come before the view is deleted.
    outputGain_.reset();
    if (GFTimelinePlayerView* view = view_.data()) {
        // The view's engine reports to its delegate until its threads end, which happens while
        // the view goes: nothing more reaches this controller from there.
        view->stop();
        player_ = nullptr;
        view->setDelegate(nullptr);
        view->cancelPreloadThread();
        delete view;
    }
    player_ = nullptr;
    // After the view: its frame clock hands progress to the controls until it stops.
    controls_.reset();
}

GFTimelinePlayerView* KDPlayerViewController::view()
{
    // Later calls return the same view, so the gain, the worker and the watermark are set up once
    // for it.
    if (view_)
        return view_;
    auto* view = new GFTimelinePlayerView();
    view_ = view;
    view->resize(kLoadedViewSize);
    view->setDelegate(this);
    view->setDatasource(this);
    view->awakeFromNib();
    player_ = view;
    applyWatermark(*view, watermarkFromSettings(kLoadedViewSize.width(), services_.applicationImage));
    // The gain puts itself between the sound device and the player that feeds it. Without a music
    // player there is no gain, and the volume calls below fall back to full level.
    if (GFMultipleAudioTracksPlayer* sound = view->musicPlayer())
        outputGain_ = std::make_unique<KDOutputGain>(sound->audioDevice(), *sound);
    // The view is captured as a plain pointer, which is why the destructor ends the worker before
    // it deletes the view.
    preloadWorker_ = std::make_unique<KDPreloadWorker>([view](GFIndexRange range) { view->updateData(range); });
    return view;
}

// ---- transport --------------------------------------------------------------------------------

void KDPlayerViewController::play()
{
    if (auto* view = player())
        view->play();
}

void KDPlayerViewController::pause()
{
    if (auto* view = player())
        view->pause();
}

void KDPlayerViewController::stop()
{
    if (auto* view = player())
        view->stop();
}

bool KDPlayerViewController::isRunning() const
{
    const auto* view = player();
    return view && view->isRunning();
}

void KDPlayerViewController::seekTo(double seconds)
{
    if (auto* view = player())
        view->seekTo(seconds);
}

void KDPlayerViewController::update()
{
    // Seeking to the time already shown makes the view draw that moment again, which brings edits
    // of the model into the picture.
    seekTo(currentTime());
}

// Brings the paused picture in line with the model. It leaves a running view alone, since play
// draws its own frames, and also one that cannot update yet.
void KDPlayerViewController::showStillFrame()
{
    GFTimelinePlayerView* view = player();
    const KDSlideshowPtr show = slideshow();
    if (!view || !show || view->isRunning() || !view->canUpdate())
        return;
    // One medium on the video track or on any title track is enough: a show without photos but
    // with one title is still drawn.
    bool shows = show->videoTrack()->countOfMedias() > 0;
    for (const auto& titles : show->titleTracks())
        shows = shows || titles->countOfMedias() > 0;
    if (shows)
        update();
    else
        view->blankScreen();
}

void KDPlayerViewController::fullScreen()
{
    if (auto* view = player())
        view->fullScreen();
}

void KDPlayerViewController::loadDataFromQuartzIndex(int64_t first, int64_t toIndex)
{
    auto* view = player();
    // A request made while the view is updating is dropped, not queued; the caller has to ask
    // again if it still needs the range.
    if (!view || !preloadWorker_ || view->isUpdateing())
        return;
    preloadWorker_->request(preloadRangeFrom(first, toIndex));
}

void KDPlayerViewController::clear()
{
    // Through the worker as well: an unload of every composer is never waited for here.
    if (preloadWorker_)
        preloadWorker_->request({ 0, 0 });
}

double KDPlayerViewController::totalDuration() const
{
    const KDSlideshowPtr show = slideshow();
    // Zero without a slideshow, so callers need no test of their own.
    return show ? show->duration() : 0.0;
}

void KDPlayerViewController::pausePlay()
{
    // Returning early keeps the delegate from hearing of a pause that did not happen. Past this
    // point the steps match the pausing branch of the controls' playOrPause(): transport, button,
    // then report.
    if (!isRunning())
        return;
    pause();
    controls_->setFullScreenPlayerButtonState(0);
    fullScreenDidPaused();
}

double KDPlayerViewController::currentTime() const
{
    const auto* view = player();
    return view ? view->currentTime() : 0.0;
}

void KDPlayerViewController::exitFullScreen()
{
    if (auto* view = player())
        view->exitFullScreenMode();
}

void KDPlayerViewController::fullScreenDidPlayed()
{
    if (auto* target = delegate())
        target->playerViewControllerFullScreenDidPlayed(this);
}

void KDPlayerViewController::fullScreenDidPaused()
{
    if (auto* target = delegate())
        target->playerViewControllerFullScreenDidPaused(this);
}

float KDPlayerViewController::outputVolume() const
{
    // Before the view exists, or without a music player, the level reads as full and
    // setOutputVolume() has no effect.
    return outputGain_ ? outputGain_->volume() : 1.0F;
}

void KDPlayerViewController::setOutputVolume(float volume)
{
    if (outputGain_)
        outputGain_->setVolume(volume);
}

QWidget* KDPlayerViewController::fullScreenWindow() const
{
    GFTimelinePlayerView* view = player();
    // Null outside full screen, which makes refreshConverWin() place the bar on its own instead of
    // attaching it to the view.
    return view && view->isInFullScreenMode() ? view : nullptr;
}

bool KDPlayerViewController::inFullScreen() const
{
    const auto* view = player();
    return view && view->isInFullScreenMode();
}

// ---- the player view's data source ------------------------------------------------------------

int64_t KDPlayerViewController::countOfSubtitleTracksForPlayer(GFTimelinePlayerView*)
{
    const KDSlideshowPtr show = slideshow();
    return show ? show->countOfSubtitleTrack() : 0;
}

int64_t KDPlayerViewController::countOfAudioTracksForPlayer(GFTimelinePlayerView*)
{
    const KDSlideshowPtr show = slideshow();
    return show ? show->countOfSoundTrack() : 0;
}

std::shared_ptr<GFVideoComposer> KDPlayerViewController::playerVideoComposerAtIndex(
    GFTimelinePlayerView*, int64_t index)
{
    const KDSlideshowPtr show = slideshow();
    // The render track is held weakly and is known only after playerDidCreatedVideoTrack(); until
    // then, or once the track is gone, the view gets an empty composer rather than null.
    const auto render = renderVideoTrack_.get().lock();
    if (!show || !render)
        return std::make_shared<GFVideoComposer>();
    return translation_.videoComposerAtIndex(*show->videoTrack(), *render, index);
}

std::shared_ptr<GFSubtitleComposer> KDPlayerViewController::playerSubtitleComposerAtIndex(
    GFTimelinePlayerView*, int64_t index, uint64_t ofTrackIndex)
{
    const KDSlideshowPtr show = slideshow();
    // A missing slideshow, a missing track and a medium that is not a KDTitle all end as a null
    // title, so the translation has one case to handle.
    const auto track = show ? show->titleTrackAtIndex(static_cast<int64_t>(ofTrackIndex)) : nullptr;
    return KDPreviewTranslation::subtitleComposer(
        track ? std::dynamic_pointer_cast<KDTitle>(track->mediaAtIndex(index)) : nullptr);
}

GFObjectPtr KDPlayerViewController::playerVideoComposerObjectAtIndex(
    GFTimelinePlayerView*, GFVideoComposer& videoComposer, int64_t index)
{
    const KDSlideshowPtr show = slideshow();
    const auto render = renderVideoTrack_.get().lock();
    // Unlike playerVideoComposerAtIndex(), this answers null when either side is missing.
    if (!show || !render)
        return nullptr;
    return translation_.videoComposerObjectAtIndex(*show->videoTrack(), *render, videoComposer, index);
}

QString KDPlayerViewController::playerPathForComposer(GFTimelinePlayerView*, const QString& quartzName)
{
    return services_.effects->quartzPathByName(quartzName);
}

bool KDPlayerViewController::playerComposerIsKenburns(GFTimelinePlayerView*, const QString& quartzName)
{
    return services_.effects->isKenburns(quartzName);
}

bool KDPlayerViewController::playerComposerIsMotion(GFTimelinePlayerView*, const QString& quartzName)
{
    return services_.effects->isMotionEffect(quartzName);
}

int64_t KDPlayerViewController::playerActualNeedImageCountOfTransition(GFTimelinePlayerView*, const QString& quartzName)
{
    return services_.effects->imageCountByName(quartzName);
}

tagAudioTrackObject KDPlayerViewController::audioTrackDidChangedParseObject(const KDObjectPtr& item)
{
    return KDPreviewTranslation::soundRecord(item);
}

// ---- the player view's delegate: binding ------------------------------------------------------

void KDPlayerViewController::bind(GFTrack& render, const KDTrackPtr& model)
{
    if (!model)
        return;
    model->addObserver(&render);
    render.setObservedObj(model);
}

void KDPlayerViewController::playerDidCreatedVideoTrack(
    GFTimelinePlayerView*, const std::shared_ptr<GFVideoTrack>& track)
{
    const KDSlideshowPtr show = slideshow();
    // Unlike the other callbacks, this one insists on a slideshow, since the show's video track is
    // used below without a further test.
    MV_CHECK(show != nullptr);
    // Stored even when null, so a track from an earlier round is not used by the composer
    // callbacks.
    renderVideoTrack_.set(track);
    if (track)
        bind(*track, show->videoTrack());
}

void KDPlayerViewController::playerDidCreatedSubtitleTrack(
    GFTimelinePlayerView*, const std::shared_ptr<GFSubtitleTrack>& track, int64_t atTrackIndex)
{
    const KDSlideshowPtr show = slideshow();
    if (show && track)
        bind(*track, show->titleTrackAtIndex(atTrackIndex));
}

void KDPlayerViewController::audioTrack(GFAudioTrack* track, int64_t didCreatedAtIndex)
{
    const KDSlideshowPtr show = slideshow();
    if (!show || !track)
        return;
    // The last index stands for the movie clips' sound: the video track.
    KDTrackPtr model = show->audioTrackAtIndex(didCreatedAtIndex);
    // With two sound tracks, indexes 0 and 1 find their own models; index 2 finds none and is
    // bound to the video track.
    if (!model)
        model = show->videoTrack();
    bind(*track, model);
}

void KDPlayerViewController::audio(GFAudio* clip, int64_t didCreatedAtTrack, int64_t ofArray)
{
    const KDSlideshowPtr show = slideshow();
    if (!show || !clip)
        return;
    // The same fallback as in audioTrack(), so a clip is looked up in the model that its track was
    // bound to.
    KDTrackPtr model = show->audioTrackAtIndex(didCreatedAtTrack);
    if (!model)
        model = show->videoTrack();
    // An index without a medium leaves the clip unbound.
    if (const KDObjectPtr item = model->mediaAtIndex(ofArray)) {
        item->addObserver(clip);
        clip->setObservedObj(item);
    }
}

// ---- the player view's delegate: play, mouse, keys, full screen -------------------------------

void KDPlayerViewController::playerProgress(GFTimelinePlayerView*, double progress)
{
    // The delegate is required even in full screen: without one, the controls get no progress
    // either.
    auto* target = delegate();
    if (!target)
        return;
    if (!inFullScreen()) {
        target->playerViewControllerProgress(this, progress);
        return;
    }
    // Queued, so the controls are touched on their own thread and not on the one reporting
    // progress. With controls_ as the context object, Qt drops calls still waiting when the
    // controls are destroyed.
    QMetaObject::invokeMethod(
        controls_.get(), [controls = controls_.get(), progress] { controls->showProgress(progress); },
        Qt::QueuedConnection);
}

void KDPlayerViewController::playerDidCompleted(GFTimelinePlayerView*)
{
    // Stopped before anyone is told, so whoever hears of the end finds the transport at rest.
    stop();
    if (inFullScreen()) {
        QMetaObject::invokeMethod(
            controls_.get(), [controls = controls_.get()] { controls->showCompleted(); }, Qt::QueuedConnection);
        // In full screen the end is shown by the controls alone; the delegate is told only outside
        // it.
        return;
    }
    if (auto* target = delegate())
        target->playerViewControllerDidCompleted(this);
}

void KDPlayerViewController::playerMouseDown(GFTimelinePlayerView*)
{
    if (inFullScreen())
        controls_->toggle();
}

bool KDPlayerViewController::needFullScreen(GFTimelinePlayerView*)
{
    return services_.canShowFullScreen();
}

void KDPlayerViewController::playerMouseMoved(GFTimelinePlayerView*)
{
    controls_->refreshConverWin();
}

void KDPlayerViewController::enterPlayerArea(GFTimelinePlayerView*)
{
    if (auto* target = delegate())
        target->mouseEnterToPlayerArea(this);
}

void KDPlayerViewController::exitPlayerArea(GFTimelinePlayerView*)
{
    if (auto* target = delegate())
        target->mouseExitOffPlayerArea(this);
}

void KDPlayerViewController::playerBlankSpaceKeyDown(GFTimelinePlayerView*)
{
    // Going through the controls keeps button, transport and delegate report together, just as a
    // click on the play button does.
    controls_->playOrPause();
}

void KDPlayerViewController::playerEnterFullMode()
{
    controls_->refreshConverWin();
}

void KDPlayerViewController::playerExitFullMode()
{
    // This also ends the idle timer, so no tick is left running after full screen.
    controls_->takeDown();
}
