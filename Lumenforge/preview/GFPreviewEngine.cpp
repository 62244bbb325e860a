/*
 * Runs the preview: turns clock ticks and seeks into drawn frames of the video track, the subtitle
 * tracks and the watermark, and keeps composers around the play position loaded. The frame clock's
 * thread draws while playing, the seeking thread draws seeks and still frames and resizes the
 * drawable, and the loading thread loads ranges and lists composers to ready. Drawing holds
 * drawLock_; the locks of the clock and the renderers are taken inside it, not around it. A
 * finished frame is read into a picture that takeFrame hands out and recycle gives back.
 */
#include "GFPreviewEngine.h"

#include "GFCompositionRenderer.h"
#include "GFPreloadPolicy.h"
#include "GFTemplateTransitionImages.h"
#include "VideoRenderPlugIn.h"

#include <Check.h>
#include <IndexSet.h>
#include <Log.h>
#include <pthread.h>

namespace {

const QString kBlankComposition = QStringLiteral("None");
// How far ahead of the play time composers are readied.
constexpr double kWarmUpHorizonSeconds = 2.0;
// A warm-up follows a frame only when the frame took less than this share of its period.
constexpr double kWarmUpSlack = 0.5;

// A negative index or the not-found value becomes nothing, so that the preload policy is given
// only real positions.
std::optional<uint64_t> foundIndex(int64_t index)
{
    if (index == mv::kNotFound || index < 0)
        return std::nullopt;
    return static_cast<uint64_t>(index);
}

} // namespace

GFPreviewEngine::GFPreviewEngine(GFTimelinePlayerView* player)
    : player_(player)
{
    // Done before the first composition is loaded here, so that the compositions of this engine
    // can use the patch.
    VideoRenderPlugIn::registerPatch();
}

GFPreviewEngine::~GFPreviewEngine()
{
    // Nothing may tick, seek or load into the engine while it goes: its threads first, then the
    // sound device, then the tracks (their composers ask the engine).
    endThreads();
    musicPlayer_.reset();
    if (videoTrack_) {
        // Taken off the model first, so that no model change reaches a track that is being
        // released.
        if (const auto model = videoTrack_->observedObj())
            model->removeObserver(videoTrack_.get());
    }
    if (subtitleTrackGroup_) {
        for (const auto& track : subtitleTrackGroup_->tracks()) {
            if (const auto model = track->observedObj())
                model->removeObserver(track.get());
        }
    }
    videoTrack_.reset();
    subtitleTrackGroup_.reset();
    bannerRender_.reset();
    blankRender_.reset();
}

// ---- set-up -----------------------------------------------------------------------------------

void GFPreviewEngine::awakeFromNib(QSize pixels, double refreshRate)
{
    canUpdate_ = true;
    MV_CHECK(delegate() != nullptr);
    MV_CHECK(datasource() != nullptr);
    // Each side is at least 16 pixels, also for a view that has no size yet: 1280 × 10 becomes
    // 1280 × 16.
    pixels = pixels.expandedTo(QSize(16, 16));
    // Without a context the set-up still goes on; rendererForComposer and showDrawable then return
    // early.
    auto context = mv::GLContext::create(pixels);
    if (context)
        glContext_ = context.value();
    else
        MV_LOG_ERROR("The preview has no drawing context: {}", context.error().toStdString());
    // Set before the tracks are made: the delegate may bind them to the model at once, and their
    // composers ask for this size through composerPreviewSize.
    drawableWidth_ = pixels.width();
    drawableHeight_ = pixels.height();
    createVideoTrack();
    createSubtitleTrack();
    createAudioPlayer();
    frameClock_ = std::make_unique<GFFrameClock>(refreshRate, [this](double outputTime) { displayFrame(outputTime); });
    seekThread_ = std::make_unique<GFRenderThread>(QStringLiteral("Preview seeking"));
    blankRender_ = rendererForComposer(kBlankComposition);
    // Started last, because its loop uses the video track and the frame clock made above.
    preloadThread_ = std::thread([this] { excuteThread(); });
}

void GFPreviewEngine::endThreads()
{
    // closing_ makes play return early and keeps showDrawable from calling frameReady_. Clearing
    // standsStill_ lets readying work still queued on the composers' threads pass without doing
    // anything.
    closing_ = true;
    standsStill_->store(false);
    // No tick after the one in progress, then the seeking and loading threads (both ask the
    // clock whether it runs), then the clock's thread.
    if (frameClock_)
        frameClock_->stop(GFFrameClock::TickInProgress::Wait);
    seekThread_.reset();
    cancelPreloadThread();
    // Not joinable when the set-up never ran or the threads have already been ended.
    if (preloadThread_.joinable())
        preloadThread_.join();
    frameClock_.reset();
}

void GFPreviewEngine::createVideoTrack()
{
    videoTrack_ = std::make_shared<GFVideoTrack>();
    // The data source is in place before the delegate hears of the track, because binding it to
    // the model may ask for composers at once.
    videoTrack_->setDatasource(this);
    delegate()->playerDidCreatedVideoTrack(player_, videoTrack_);
}

void GFPreviewEngine::createSubtitleTrack()
{
    subtitleTrackGroup_ = std::make_shared<GFSubtitleTrackGroup>();
    const int64_t count = datasource()->countOfSubtitleTracksForPlayer(player_);
    for (int64_t i = 0; i < count; ++i) {
        auto track = std::make_shared<GFSubtitleTrack>();
        track->setDatasource(this);
        track->setTrackIndex(static_cast<uint64_t>(i));
        subtitleTrackGroup_->addTrack(track);
        delegate()->playerDidCreatedSubtitleTrack(player_, track, i);
    }
}

void GFPreviewEngine::createAudioPlayer()
{
    if (musicPlayer_)
        return;
    musicPlayer_ = std::make_unique<GFMultipleAudioTracksPlayer>();
    musicPlayer_->setDelegate(this);
    musicPlayer_->audioSource().setDelegate(delegate());
    musicPlayer_->audioSource().setDatasource(datasource());
    musicPlayer_->addTracks(datasource()->countOfAudioTracksForPlayer(player_));
    // setDisableAudio may have been called before there was a player; the value it kept is applied
    // here.
    musicPlayer_->setDisable(disableAudio_);
}

// ---- playback ---------------------------------------------------------------------------------

void GFPreviewEngine::play()
{
    // Play, pause and stop exclude one another through this mutex, so that the frame clock, the
    // sound and standsStill_ change together.
    std::lock_guard transport(transportMutex_);
    if (!frameClock_ || frameClock_->isRunning() || closing_)
        return;
    {
        // Reset before the frame clock starts, so that its first tick becomes the origin of the
        // preview time.
        std::lock_guard lock(clockMutex_);
        clock_.play();
    }
    // Cleared before the ticks begin: work queued by readyWhileStill that has not started yet is
    // then skipped.
    standsStill_->store(false);
    frameClock_->start();
    if (musicPlayer_)
        musicPlayer_->play();
    // The loading thread does nothing while the preview stands still, so it has to be woken now to
    // load around the play position.
    wakePreload();
}

void GFPreviewEngine::pause()
{
    std::lock_guard transport(transportMutex_);
    if (!isRunning())
        return;
    // A tick already under way finishes its frame; no tick after it moves the clock.
    frameClock_->stop(GFFrameClock::TickInProgress::Leave);
    if (musicPlayer_)
        musicPlayer_->pause();
    standsStill_->store(!closing_);
    // Taken after the frame clock was stopped: a tick that gets this lock later finds the clock
    // not running and leaves the time alone.
    std::lock_guard lock(clockMutex_);
    clock_.pause();
}

void GFPreviewEngine::stop()
{
    std::lock_guard transport(transportMutex_);
    // A paused preview goes back to 0 as well; only the frame clock and the sound are left out
    // when nothing runs.
    if (isRunning()) {
        frameClock_->stop(GFFrameClock::TickInProgress::Leave);
        if (musicPlayer_)
            musicPlayer_->stop();
    }
    standsStill_->store(!closing_);
    std::lock_guard lock(clockMutex_);
    clock_.stop();
}

bool GFPreviewEngine::isRunning() const
{
    return frameClock_ && frameClock_->isRunning();
}

void GFPreviewEngine::setTime(double seconds)
{
    // The time is kept twice: in clock_, where the next pause picks it up, and in currentTime_,
    // which updateFrame reads without this lock.
    std::lock_guard lock(clockMutex_);
    clock_.setCurrentTime(seconds);
    currentTime_ = seconds;
}

void GFPreviewEngine::displayFrame(double outputTime)
{
    std::optional<double> progress;
    bool completed = false;
    GFPlaybackClock::Tick tick;
    const double duration = videoTrack_->duration();
    // A seek asked for before play is drawn first: the clock starts at the tick after it.
    if (seeksInFlight_ > 0)
        return;
    {
        std::lock_guard lock(clockMutex_);
        // Paused or stopped since this tick began: the clock stays where it was left.
        if (!isRunning())
            return;
        // Only the clock's arithmetic runs under clockMutex_. Drawing follows after its release,
        // because renderFrameAtTime takes drawLock_ first and clockMutex_ inside it.
        tick = clock_.tick(outputTime, duration);
    }
    if (tick.action == GFPlaybackClock::Tick::Action::Completed) {
        // The tick at or past the end draws nothing, so the last frame stays in view.
        videoTrack_->gotoBegin();
        completed = true;
    } else {
        // With drawing switched off the clock still advances, progress is still sent and loading
        // still follows the play position.
        if (canUpdate_) {
            std::lock_guard lock(drawLock_);
            // Set only while this tick draws; frames drawn for seeks and updates therefore carry
            // the tick time 0.
            currentTickTime_ = outputTime;
            renderFrameAtTime(tick.time, tick.playing);
            currentTickTime_ = 0.0;
        }
        // A tick that shows a seek sends no progress. Otherwise 3 seconds of a 12 second video
        // gives 0.25.
        if (tick.sendProgress && duration > 0.0)
            progress = tick.time / duration;
        followPlayPosition(tick.time);
        warmUpAfterFrame(outputTime);
    }
    // Told last and outside every lock: the application may stop the engine from here, or even
    // let it go, so nothing of the engine is used after it.
    if (auto* target = delegate()) {
        if (completed)
            target->playerDidCompleted(player_);
        else if (progress)
            target->playerProgress(player_, *progress);
    }
}

bool GFPreviewEngine::renderFrameAtTime(double seconds, bool playing)
{
    // displayFrame, drawSeek and updateFrame already hold this lock when they call, so it has to
    // be recursive.
    std::lock_guard lock(drawLock_);
    setTime(seconds);
    bool drawn = videoTrack_->renderAtTime(seconds, playing);
    // Called whatever the video track returned: a subtitle alone is enough for the frame to be
    // shown.
    if (subtitleTrackGroup_->renderAtTime(seconds, playing))
        drawn = true;
    if (!drawn) {
        // Blank only when the preview stands still. During play or a seek the previous picture
        // stays until a frame can be drawn.
        if (!seekHandOver_.isSeeking() && !isRunning())
            drawBlank();
        return false;
    }
    // After the tracks, so that the watermark lies on top, and before showDrawable reads the
    // pixels.
    if (drawBanner_)
        renderBanner();
    showDrawable(seconds, currentTickTime_);
    return true;
}

void GFPreviewEngine::blankScreen()
{
    if (seekThread_)
        seekThread_->perform([this] { drawBlank(); }, false);
}

void GFPreviewEngine::drawBlank()
{
    // The drawing lock before the renderer's, as on every other drawing path.
    std::lock_guard lock(drawLock_);
    if (!blankRender_)
        return;
    {
        std::lock_guard rendererLock(blankRender_->lock());
        blankRender_->renderAtTime(0.0);
    }
    showDrawable(0.0, 0.0);
}

void GFPreviewEngine::renderBanner()
{
    // Made for the first frame that needs it. If that fails, the frame goes without a watermark
    // and the next one tries again.
    if (!bannerRender_)
        bannerRender_ = rendererForComposer(GFWatermark::kCompositionName);
    if (!bannerRender_)
        return;
    // The colour drawn, with the opacity as its alpha, is kept as the colour.
    GFWatermark mark;
    // The copy is taken inside the update, so that the drawing below works on one consistent set
    // of values while the watermark may change again.
    watermark_.update([&mark](GFWatermark& w) {
        w.fontColor = w.drawnColor();
        mark = w;
    });
    GFRenderer& banner = *bannerRender_;
    std::lock_guard rendererLock(banner.lock());
    mark.applyTo(banner);
    banner.renderAtTime(0.0);
}

void GFPreviewEngine::showDrawable(double time, double tickTime)
{
    if (!glContext_)
        return;
    ShownFrame frame;
    frame.time = time;
    frame.tickTime = tickTime;
    {
        mv::GLContext::Scope scope(*glContext_);
        if (!scope.ok())
            return;
        const QSize size = glContext_->drawableSize();
        {
            // Reuse the picture of a frame no longer shown, or of one replaced before it was.
            std::lock_guard lock(frameMutex_);
            // Taking the pending picture withdraws that frame: until the new one is stored,
            // takeFrame returns nothing.
            frame.image = std::move(framePending_ ? pendingFrame_.image : spareImage_);
            framePending_ = false;
        }
        // True for a null picture, whose size is 0 × 0, and after the drawable was resized;
        // otherwise the buffer is used again as it is.
        if (frame.image.size() != size)
            // Frames are opaque: drawn as they are read, with no conversion where they are shown.
            frame.image = QImage(size, QImage::Format_RGB32);
        if (frame.image.isNull() || !glContext_->readDrawable(frame.image.bits(), frame.image.bytesPerLine())) {
            MV_LOG_WARN("The preview frame at {} could not be read back", time);
            return;
        }
    }
    {
        // The lock covers only the moves, so takeFrame does not wait while pixels are read back.
        std::lock_guard lock(frameMutex_);
        pendingFrame_ = std::move(frame);
        framePending_ = true;
    }
    // Called with frameMutex_ released, so that takeFrame may be called from inside it. The
    // drawing thread still holds drawLock_ here.
    if (frameReady_ && !closing_)
        frameReady_();
}

std::optional<GFPreviewEngine::ShownFrame> GFPreviewEngine::takeFrame()
{
    std::lock_guard lock(frameMutex_);
    // Each frame is handed out once; a frame replaced before it was taken is never seen.
    if (!framePending_)
        return std::nullopt;
    ShownFrame frame = std::move(pendingFrame_);
    pendingFrame_ = {};
    framePending_ = false;
    return frame;
}

void GFPreviewEngine::recycle(QImage picture)
{
    std::lock_guard lock(frameMutex_);
    // One spare is kept: a second picture given back before the next frame replaces the first.
    spareImage_ = std::move(picture);
}

double GFPreviewEngine::refreshRate() const
{
    return frameClock_ ? frameClock_->refreshRate() : 0.0;
}

// ---- seeking ----------------------------------------------------------------------------------

void GFPreviewEngine::seekTo(double seconds)
{
    if (!videoTrack_)
        return;
    // In a 12 second video a seek to 15 goes to 12 and one to -1 goes to 0.
    const double time = GFPlaybackClock::clampSeekTime(seconds, videoTrack_->duration());
    if (const auto composer = videoTrack_->composerAtTime(time))
        composer->seekTo(time);
    // Playing in the window, the next tick applies the seek. In full screen, or when nothing
    // plays, the seeking thread draws it.
    if (isRunning() && !fullScreen_) {
        std::lock_guard lock(clockMutex_);
        clock_.requestSeek(time);
    } else {
        {
            // The clock moves at once: play started next goes on from here.
            std::lock_guard lock(clockMutex_);
            clock_.seekNow(time);
            currentTime_ = time;
        }
        // A seek that arrives while another is drawn is not lost: the newest is drawn next.
        ++seeksInFlight_;
        // The count raised above falls only when this work ends; until then displayFrame drops its
        // ticks, so play does not draw between the request and the sought frame.
        seekThread_->perform(
            [this, time] {
                seekHandOver_.request(time, [this](double t) { drawSeek(t); });
                --seeksInFlight_;
            },
            false);
    }
    if (musicPlayer_)
        musicPlayer_->seek(GFPlaybackClock::soundSeekFraction(time, musicPlayer_->audioSource().duration()));
    wakePreload();
}

void GFPreviewEngine::drawSeek(double seconds)
{
    std::lock_guard lock(drawLock_);
    const auto position = foundIndex(videoTrack_->indexAtTime(seconds));
    // In full screen while playing the plan leaves out the neighbours: seekTo wakes the loading
    // thread, which loads them.
    const auto plan = seekLoadPlan(position, videoTrack_->previewRange(), preloadRange(), fullScreen_, isRunning());
    if (plan.before) {
        videoTrack_->updateDataFromRange(*plan.before, true);
    } else if (const auto composer = position ? videoTrack_->composerAtIndex(static_cast<int64_t>(*position)) : nullptr;
               composer && !composer->renderer()) {
        // In the loaded window but its load has not run yet: the seek waits for it rather than
        // showing nothing.
        composer->performOnRenderThread([] {}, true);
    }
    renderFrameAtTime(seconds, false);
    // Loaded after the frame, so that the picture does not wait for composers it does not show.
    if (plan.after) {
        videoTrack_->updateDataFromRange(*plan.after, false);
        readyWhileStill(*plan.after);
    }
}

void GFPreviewEngine::readyWhileStill(GFIndexRange range)
{
    // Making a composer's textures takes the software renderer longer than a frame, mostly to
    // set their memory up. Done now, while nothing plays, the clock's thread meets no such work
    // at the cuts when play comes. The composers loaded here hold their textures until they
    // unload, as they do once they have played.
    const uint64_t end = range.endWithin(static_cast<uint64_t>(videoTrack_->countOfObjects()));
    for (uint64_t i = range.location; i < end; ++i) {
        const auto composer = videoTrack_->composerAtIndex(static_cast<int64_t>(i));
        if (!composer || composer->dataReady())
            continue;
        // Queued after the composer's load on its own thread.
        composer->performOnRenderThread(
            [weak = std::weak_ptr<GFVideoComposer>(composer), still = standsStill_] {
                // The work may run long after it was queued. It holds the composer weakly and the
                // flag by its own pointer, not the engine, and does nothing once the composer is
                // gone or play has begun.
                const auto ready = weak.lock();
                if (ready && still->load())
                    ready->makeRenerReady();
            },
            false);
    }
}

void GFPreviewEngine::updateFrame()
{
    if (!videoTrack_ || isRunning() || !canUpdate_ || !seekThread_)
        return;
    seekThread_->perform(
        [this] {
            // Checked again on the seeking thread, since play may have begun or drawing been
            // switched off after the work was queued.
            if (isRunning() || !canUpdate_)
                return;
            std::lock_guard lock(drawLock_);
            const double time = currentTime_;
            {
                // The clock's origin moves to the time being redrawn, so that play started next
                // goes on from there.
                std::lock_guard clockLock(clockMutex_);
                clock_.seekNow(time);
            }
            renderFrameAtTime(time, false);
        },
        false);
}

void GFPreviewEngine::resizeDrawable(QSize pixels)
{
    if (!glContext_ || !seekThread_)
        return;
    pixels = pixels.expandedTo(QSize(16, 16));
    // The resize runs on the seeking thread under drawLock_, so it cannot fall into the middle of
    // a frame.
    seekThread_->perform(
        [this, pixels] {
            std::lock_guard lock(drawLock_);
            mv::GLContext::Scope scope(*glContext_);
            // The size given to composers changes only once the context has taken the new one.
            if (scope.ok() && glContext_->drawableSize() != pixels && glContext_->setDrawableSize(pixels)) {
                drawableWidth_ = pixels.width();
                drawableHeight_ = pixels.height();
            }
        },
        false);
    // Queued behind the resize, so the still frame is drawn at the new size. During play this does
    // nothing and the next tick draws.
    updateFrame();
}

// ---- loaded composers -------------------------------------------------------------------------

void GFPreviewEngine::updateData(GFIndexRange range)
{
    {
        std::lock_guard lock(fieldsMutex_);
        preloadRange_ = range;
    }
    // Only the empty range acts while nothing plays, since the loading thread then returns early;
    // another range takes effect with the next play or seek.
    if (range == GFIndexRange { 0, 0 } && videoTrack_ && seekThread_) {
        // Unloading waits for the render threads: the seeking thread does it.
        isUpdateing_ = true;
        seekThread_->perform(
            [this] {
                videoTrack_->updateDataFromRange({ 0, 0 }, false);
                isUpdateing_ = false;
            },
            false);
    }
    wakePreload();
}

GFIndexRange GFPreviewEngine::preloadRange() const
{
    std::lock_guard lock(fieldsMutex_);
    return preloadRange_;
}

void GFPreviewEngine::cancelPreloadThread()
{
    {
        // Set under the mutex, so that the loading thread cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(preloadMutex_);
        preloadCancelled_ = true;
    }
    preloadWake_.notify_all();
}

void GFPreviewEngine::wakePreload()
{
    {
        std::lock_guard lock(preloadMutex_);
        // A flag rather than a count: several requests during one load lead to a single further
        // load.
        preloadRequested_ = true;
    }
    preloadWake_.notify_all();
}

void GFPreviewEngine::followPlayPosition(double time)
{
    const int64_t at = videoTrack_->indexAtTime(time);
    const int64_t ahead = videoTrack_->indexAtTime(time + kWarmUpHorizonSeconds);
    // Wakes the loader when the composer at the play time or the one at the horizon changes, not
    // at every frame. When the first has changed, the second exchange is skipped, and a change
    // ahead is noticed at the next frame.
    if (preloadedAt_.exchange(at) != at || preloadedAhead_.exchange(ahead) != ahead)
        wakePreload();
}

void GFPreviewEngine::excuteThread()
{
    pthread_setname_np(pthread_self(), "Quartz loading");
    std::unique_lock lock(preloadMutex_);
    for (;;) {
        preloadWake_.wait(lock, [this] { return preloadCancelled_ || preloadRequested_; });
        if (preloadCancelled_)
            return;
        // Cleared before the load, so that a request made meanwhile starts another round. The
        // mutex is released during the load, so wakePreload does not hold up the clock's thread.
        preloadRequested_ = false;
        lock.unlock();
        loadDataTimer();
        lock.lock();
    }
}

void GFPreviewEngine::loadDataTimer()
{
    if (!isRunning())
        return;
    const double now = currentTime();
    const auto position = foundIndex(videoTrack_->indexAtTime(now));
    const auto range = preloadRangeWhilePlaying(position, preloadRange(), fullScreen_);
    if (!range)
        return;
    videoTrack_->updateDataFromRange(*range, false);
    // The next composers are readied ahead of time, so that the first frame after a cut does not
    // stall: the one after the play position and every one starting within the horizon, also
    // past a transition shorter than its period. The clock's thread readies them between frames.
    std::vector<double> starts;
    const auto composers = videoTrack_->objects();
    starts.reserve(composers.size());
    for (const auto& object : composers)
        starts.push_back(static_cast<const GFVideoComposer&>(*object).trackStart());
    std::deque<std::weak_ptr<GFVideoComposer>> pending;
    for (const int64_t k : composersToWarmUp(position, starts, now, kWarmUpHorizonSeconds)) {
        // The track may have changed since the starts were gathered, so an index may no longer
        // have a composer.
        if (const auto composer = videoTrack_->composerAtIndex(k); composer && !composer->dataReady())
            pending.push_back(composer);
    }
    // The list is replaced as a whole: composers left over from an earlier play position are not
    // readied any more. Its weak pointers keep no removed composer alive.
    std::lock_guard lock(warmUpMutex_);
    warmUps_ = std::move(pending);
}

void GFPreviewEngine::warmUpAfterFrame(double tickTime)
{
    // At 60 ticks a second the limit is 0.5 / 60, about 8.3 ms after the tick's time. A frame that
    // took 12 ms leaves the work to a later tick.
    if (GFFrameClock::now() - tickTime > kWarmUpSlack / refreshRate())
        return;
    std::shared_ptr<GFVideoComposer> next;
    {
        std::lock_guard lock(warmUpMutex_);
        // At most one composer is readied after a frame; entries whose composer is gone are
        // dropped on the way.
        while (!next && !warmUps_.empty()) {
            next = warmUps_.front().lock();
            warmUps_.pop_front();
        }
    }
    if (next && !next->dataReady())
        next->makeRenerReady();
}

// ---- sound ------------------------------------------------------------------------------------

bool GFPreviewEngine::setDisableAudio(bool disable)
{
    const bool old = disableAudio_.exchange(disable);
    if (musicPlayer_)
        musicPlayer_->setDisable(disable);
    return old;
}

std::optional<int64_t> GFPreviewEngine::audioPlayerSynchronizedVideoDuration()
{
    // In microseconds: 12.5 seconds gives 12500000. Without a video track the answer is 0, not
    // nothing.
    return videoTrack_ ? static_cast<int64_t>(videoTrack_->duration() * 1000000.0) : 0;
}

// ---- the composers' questions -----------------------------------------------------------------

std::shared_ptr<GFVideoComposer> GFPreviewEngine::videoComposerAtIndex(int64_t index)
{
    return datasource()->playerVideoComposerAtIndex(player_, index);
}

std::shared_ptr<GFSubtitleComposer> GFPreviewEngine::subtitleComposerAtIndex(int64_t index, uint64_t trackIndex)
{
    return datasource()->playerSubtitleComposerAtIndex(player_, index, trackIndex);
}

GFObjectPtr GFPreviewEngine::objectAtIndex(int64_t index, GFVideoComposer& videoComposer)
{
    return datasource()->playerVideoComposerObjectAtIndex(player_, videoComposer, index);
}

bool GFPreviewEngine::composerIsKenburns(const QString& quartzName)
{
    return datasource()->playerComposerIsKenburns(player_, quartzName);
}

bool GFPreviewEngine::composerIsMotion(const QString& quartzName)
{
    return datasource()->playerComposerIsMotion(player_, quartzName);
}

int64_t GFPreviewEngine::actualNeedImageCountOfTransition(const QString& quartzName)
{
    return datasource()->playerActualNeedImageCountOfTransition(player_, quartzName);
}

QSize GFPreviewEngine::composerPreviewSize()
{
    return QSize(static_cast<int>(drawableWidth_.load()), static_cast<int>(drawableHeight_.load()));
}

GFRendererPtr GFPreviewEngine::rendererForComposer(const QString& quartzName)
{
    auto* source = datasource();
    if (!source || !glContext_)
        return nullptr;
    const QString path = source->playerPathForComposer(player_, quartzName);
    std::shared_ptr<const mv::Composition> composition;
    {
        // Held during the load as well, so that two threads asking for the same path load it once.
        // A failed load is not remembered, and the next request tries again.
        std::lock_guard lock(compositionsMutex_);
        if (const auto found = compositions_.find(path); found != compositions_.end()) {
            composition = found->second;
        } else {
            auto loaded = mv::Composition::load(path);
            if (!loaded) {
                MV_LOG_WARN(
                    "The composition {} did not load: {}", quartzName.toStdString(), loaded.error().toStdString());
                return nullptr;
            }
            composition = loaded.value();
            compositions_[path] = composition;
        }
    }
    // The composition is shared through the cache, but each call makes a renderer of its own.
    auto renderer = GFCompositionRenderer::create(composition, glContext_);
    if (!renderer) {
        MV_LOG_WARN("No renderer for {}: {}", quartzName.toStdString(), renderer.error().toStdString());
        return nullptr;
    }
    return renderer.value();
}

std::optional<std::vector<QImage>> GFPreviewEngine::imagesForTemplateTransition(GFVideoComposer& composer)
{
    const int64_t index = videoTrack_->indexOfObject(&composer);
    // The pictures to borrow from other composers: with counts of 5 and 2, 3 are missing. Nothing
    // is returned when none is missing or the composer is not on the track.
    const int64_t missing = composer.actualNeedImageCount() - composer.needImageCount();
    if (missing <= 0 || index == mv::kNotFound)
        return std::nullopt;
    return templateTransitionImages(index, videoTrack_->countOfObjects(), missing, [this](int64_t at) {
        const auto neighbour = videoTrack_->composerAtIndex(at);
        auto images = neighbour ? neighbour->images() : std::nullopt;
        // A neighbour that does not exist or has no pictures counts as an empty list.
        return images ? std::move(*images) : std::vector<QImage> {};
    });
}

std::shared_ptr<GFVideoComposer> GFPreviewEngine::previousVideoComposerForComposer(const GFVideoComposer& composer)
{
    return videoTrack_->previousComposer(composer);
}

std::shared_ptr<GFVideoComposer> GFPreviewEngine::nextVideoComposerForComposer(const GFVideoComposer& composer)
{
    return videoTrack_->nextComposer(composer);
}

void GFPreviewEngine::composerDidChanged(GFSubtitleComposer&)
{
    // Seeking to the time already shown draws it again with the change. Unlike updateFrame, which
    // returns early during play, this also works while playing.
    seekTo(currentTime());
}
