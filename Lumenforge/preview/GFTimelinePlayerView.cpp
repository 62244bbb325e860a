#include "GFTimelinePlayerView.h"

#include "GFCompositionRenderer.h"
#include "GFPreloadPolicy.h"
#include "GFTemplateTransitionImages.h"
#include "VideoRenderPlugIn.h"

#include <Check.h>
#include <IndexSet.h>
#include <Log.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <pthread.h>

namespace {

const QString kBlankComposition = QStringLiteral("None");
// How far ahead of the play time composers are readied: past the loading timer's next round, a
// second later.
constexpr double kWarmUpHorizonSeconds = 2.0;
// A warm-up follows a frame only when the frame took less than this share of its period.
constexpr double kWarmUpSlack = 0.5;

std::optional<uint64_t> foundIndex(int64_t index)
{
    if (index == mv::kNotFound || index < 0)
        return std::nullopt;
    return static_cast<uint64_t>(index);
}

} // namespace

GFTimelinePlayerView::GFTimelinePlayerView(QWidget* parent)
    : QWidget(parent)
{
    VideoRenderPlugIn::registerPatch();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GFTimelinePlayerView::~GFTimelinePlayerView()
{
    // Nothing may tick, load or seek into the view while it goes: the clock first, then the
    // loading thread and the sound device, then the tracks (their composers ask the view).
    frameClock_.reset();
    cancelPreloadThread();
    if (preloadThread_.joinable())
        preloadThread_.join();
    musicPlayer_.reset();
    if (videoTrack_) {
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
    MV_LOG_INFO("GFTimelinePlayerView destroy.");
}

// ---- set-up -----------------------------------------------------------------------------------

void GFTimelinePlayerView::awakeFromNib()
{
    canUpdate_ = true;
    MV_CHECK(delegate() != nullptr);
    MV_CHECK(datasource() != nullptr);
    const QSize pixels = (size() * devicePixelRatioF()).expandedTo(QSize(16, 16));
    auto context = mv::GLContext::create(pixels);
    if (context)
        glContext_ = context.value();
    else
        MV_LOG_ERROR("The preview has no drawing context: {}", context.error().toStdString());
    drawableWidth_ = pixels.width();
    drawableHeight_ = pixels.height();
    createVideoTrack();
    createSubtitleTrack();
    createAudioPlayer();
    prepareOpenGL();
}

void GFTimelinePlayerView::createVideoTrack()
{
    videoTrack_ = std::make_shared<GFVideoTrack>();
    videoTrack_->setDatasource(this);
    delegate()->playerDidCreatedVideoTrack(this, videoTrack_);
}

void GFTimelinePlayerView::createSubtitleTrack()
{
    subtitleTrackGroup_ = std::make_shared<GFSubtitleTrackGroup>();
    const int64_t count = datasource()->countOfSubtitleTracksForPlayer(this);
    for (int64_t i = 0; i < count; ++i) {
        auto track = std::make_shared<GFSubtitleTrack>();
        track->setDatasource(this);
        track->setTrackIndex(static_cast<uint64_t>(i));
        subtitleTrackGroup_->addTrack(track);
        delegate()->playerDidCreatedSubtitleTrack(this, track, i);
    }
}

void GFTimelinePlayerView::createAudioPlayer()
{
    if (musicPlayer_)
        return;
    musicPlayer_ = std::make_unique<GFMultipleAudioTracksPlayer>();
    musicPlayer_->setDelegate(this);
    musicPlayer_->audioSource().setDelegate(delegate());
    musicPlayer_->audioSource().setDatasource(datasource());
    musicPlayer_->addTracks(datasource()->countOfAudioTracksForPlayer(this));
    musicPlayer_->setDisable(disableAudio_);
}

void GFTimelinePlayerView::prepareOpenGL()
{
    const double rate = screen() ? screen()->refreshRate() : 60.0;
    frameClock_ = std::make_unique<GFFrameClock>(rate, [this](double outputTime) { displayFrame(outputTime); });
    blankRender_ = rendererForComposer(kBlankComposition);
    preloadThread_ = std::thread([this] { excuteThread(); });
}

// ---- playback ---------------------------------------------------------------------------------

void GFTimelinePlayerView::play()
{
    if (!frameClock_ || frameClock_->isRunning())
        return;
    {
        std::lock_guard lock(viewLock_);
        clock_.play();
    }
    frameClock_->start();
    if (musicPlayer_)
        musicPlayer_->play();
}

void GFTimelinePlayerView::pause()
{
    if (!isRunning())
        return;
    frameClock_->stop();
    if (musicPlayer_)
        musicPlayer_->pause();
    std::lock_guard lock(viewLock_);
    clock_.pause();
}

void GFTimelinePlayerView::stop()
{
    if (isRunning()) {
        frameClock_->stop();
        if (musicPlayer_)
            musicPlayer_->stop();
    }
    std::lock_guard lock(viewLock_);
    clock_.stop();
}

bool GFTimelinePlayerView::isRunning() const
{
    return frameClock_ && frameClock_->isRunning();
}

double GFTimelinePlayerView::currentTime() const
{
    std::lock_guard lock(viewLock_);
    return clock_.currentTime();
}

void GFTimelinePlayerView::displayFrame(double outputTime)
{
    std::optional<double> progress;
    bool completed = false;
    {
        std::lock_guard lock(viewLock_);
        const double duration = videoTrack_->duration();
        const auto tick = clock_.tick(outputTime, duration);
        if (tick.action == GFPlaybackClock::Tick::Action::Completed) {
            videoTrack_->gotoBegin();
            completed = true;
        } else {
            if (canUpdate_) {
                currentTickTime_ = outputTime;
                renderFrameAtTime(tick.time, tick.playing);
                currentTickTime_ = 0.0;
            }
            if (tick.sendProgress && duration > 0.0)
                progress = tick.time / duration;
        }
    }
    // Told outside the view's lock: the application may stop the view or wait for its main
    // thread from here.
    if (auto* target = delegate()) {
        if (completed)
            target->playerDidCompleted(this);
        else if (progress)
            target->playerProgress(this, *progress);
    }
    if (!completed)
        warmUpAfterFrame(outputTime);
}

bool GFTimelinePlayerView::renderFrameAtTime(double seconds, bool playing)
{
    std::lock_guard lock(viewLock_);
    clock_.setCurrentTime(seconds);
    bool drawn = videoTrack_->renderAtTime(seconds, playing);
    if (subtitleTrackGroup_->renderAtTime(seconds, playing))
        drawn = true;
    if (!drawn) {
        if (!seekHandOver_.isSeeking() && !isRunning())
            blankScreen();
        return false;
    }
    if (drawBanner_)
        renderBanner();
    showDrawable(seconds, currentTickTime_);
    return true;
}

void GFTimelinePlayerView::blankScreen()
{
    // The view's lock before the renderer's, as on every other drawing path.
    std::lock_guard lock(viewLock_);
    if (!blankRender_)
        return;
    {
        std::lock_guard rendererLock(blankRender_->lock());
        blankRender_->renderAtTime(0.0);
    }
    showDrawable(0.0, 0.0);
}

void GFTimelinePlayerView::renderBanner()
{
    if (!bannerRender_)
        bannerRender_ = rendererForComposer(GFWatermark::kCompositionName);
    if (!bannerRender_)
        return;
    // The colour drawn, with the opacity as its alpha, is kept as the colour.
    GFWatermark mark;
    watermark_.update([&mark](GFWatermark& w) {
        w.fontColor = w.drawnColor();
        mark = w;
    });
    GFRenderer& banner = *bannerRender_;
    std::lock_guard rendererLock(banner.lock());
    mark.applyTo(banner);
    banner.renderAtTime(0.0);
}

void GFTimelinePlayerView::showDrawable(double time, double tickTime)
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
            frame.image = std::move(framePending_ ? pendingFrame_.image : spareImage_);
            framePending_ = false;
        }
        if (frame.image.size() != size)
            // Frames are opaque: drawn as they are read, with no conversion on the main thread.
            frame.image = QImage(size, QImage::Format_RGB32);
        if (frame.image.isNull() || !glContext_->readDrawable(frame.image.bits(), frame.image.bytesPerLine())) {
            MV_LOG_WARN("The preview frame at {} could not be read back", time);
            return;
        }
    }
    {
        std::lock_guard lock(frameMutex_);
        pendingFrame_ = std::move(frame);
        framePending_ = true;
    }
    // One paint in flight at most: a newer frame replaces the one still waiting.
    if (!paintQueued_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                paintQueued_ = false;
                repaint();
            },
            Qt::QueuedConnection);
    }
}

void GFTimelinePlayerView::paintEvent(QPaintEvent*)
{
    bool fresh = false;
    {
        std::lock_guard lock(frameMutex_);
        if (framePending_) {
            spareImage_ = std::move(shownFrame_.image);
            shownFrame_ = std::move(pendingFrame_);
            pendingFrame_ = {};
            framePending_ = false;
            fresh = true;
        }
    }
    QPainter painter(this);
    if (shownFrame_.image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), shownFrame_.image);
    if (fresh && frameShownObserver_) {
        shownFrame_.shownAt = GFFrameClock::now();
        frameShownObserver_(shownFrame_);
    }
}

void GFTimelinePlayerView::setFrameShownObserver(std::function<void(const ShownFrame&)> observer)
{
    frameShownObserver_ = std::move(observer);
}

double GFTimelinePlayerView::refreshRate() const
{
    return frameClock_ ? frameClock_->refreshRate() : 0.0;
}

// ---- seeking ----------------------------------------------------------------------------------

void GFTimelinePlayerView::seekTo(double seconds)
{
    if (!videoTrack_)
        return;
    const double time = GFPlaybackClock::clampSeekTime(seconds, videoTrack_->duration());
    if (const auto composer = videoTrack_->composerAtTime(time))
        composer->seekTo(time);
    if (isRunning() && !fullScreen_) {
        std::lock_guard lock(viewLock_);
        clock_.requestSeek(time);
    } else {
        // A seek that arrives while another is drawn is not lost: the newest is drawn next.
        seekHandOver_.request(time, [this](double t) { drawSeek(t); });
    }
    if (musicPlayer_)
        musicPlayer_->seek(GFPlaybackClock::soundSeekFraction(time, musicPlayer_->audioSource().duration()));
}

void GFTimelinePlayerView::drawSeek(double seconds)
{
    std::lock_guard lock(viewLock_);
    clock_.seekNow(seconds);
    const auto position = foundIndex(videoTrack_->indexAtTime(clock_.seekTime()));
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
    if (plan.after)
        videoTrack_->updateDataFromRange(*plan.after, false);
}

void GFTimelinePlayerView::updateFrame()
{
    if (!videoTrack_ || isRunning() || !canUpdate_)
        return;
    std::lock_guard lock(viewLock_);
    const double time = clock_.currentTime();
    clock_.seekNow(time);
    renderFrameAtTime(time, false);
}

// ---- loaded composers -------------------------------------------------------------------------

void GFTimelinePlayerView::updateData(GFIndexRange range)
{
    {
        std::lock_guard lock(fieldsMutex_);
        preloadRange_ = range;
    }
    if (range == GFIndexRange { 0, 0 } && videoTrack_) {
        isUpdateing_ = true;
        videoTrack_->updateDataFromRange({ 0, 0 }, false);
        isUpdateing_ = false;
    }
}

GFIndexRange GFTimelinePlayerView::preloadRange() const
{
    std::lock_guard lock(fieldsMutex_);
    return preloadRange_;
}

void GFTimelinePlayerView::cancelPreloadThread()
{
    {
        std::lock_guard lock(preloadMutex_);
        preloadCancelled_ = true;
    }
    preloadWake_.notify_all();
}

void GFTimelinePlayerView::excuteThread()
{
    pthread_setname_np(pthread_self(), "Quartz loading");
    std::unique_lock lock(preloadMutex_);
    for (;;) {
        if (preloadWake_.wait_for(lock, std::chrono::seconds(1), [this] { return preloadCancelled_; }))
            return;
        lock.unlock();
        loadDataTimer();
        lock.lock();
    }
}

void GFTimelinePlayerView::loadDataTimer()
{
    if (!isRunning())
        return;
    const auto position = foundIndex(videoTrack_->indexAtTime(currentTime()));
    const auto range = preloadRangeWhilePlaying(position, preloadRange(), fullScreen_);
    if (!range)
        return;
    videoTrack_->updateDataFromRange(*range, false);
    // The next composers are readied ahead of time, so that the first frame after a cut does not
    // stall: the one after the play position and every one starting before this timer comes
    // back, also past a transition shorter than its period. The clock's thread readies them
    // between frames.
    std::vector<double> starts;
    const auto composers = videoTrack_->objects();
    starts.reserve(composers.size());
    for (const auto& object : composers)
        starts.push_back(static_cast<const GFVideoComposer&>(*object).trackStart());
    std::deque<std::weak_ptr<GFVideoComposer>> pending;
    for (const int64_t k : composersToWarmUp(position, starts, currentTime(), kWarmUpHorizonSeconds)) {
        if (const auto composer = videoTrack_->composerAtIndex(k); composer && !composer->dataReady())
            pending.push_back(composer);
    }
    std::lock_guard lock(warmUpMutex_);
    warmUps_ = std::move(pending);
}

void GFTimelinePlayerView::warmUpAfterFrame(double tickTime)
{
    if (GFFrameClock::now() - tickTime > kWarmUpSlack / refreshRate())
        return;
    std::shared_ptr<GFVideoComposer> next;
    {
        std::lock_guard lock(warmUpMutex_);
        while (!next && !warmUps_.empty()) {
            next = warmUps_.front().lock();
            warmUps_.pop_front();
        }
    }
    if (next && !next->dataReady())
        next->makeRenerReady();
}

// ---- window and input -------------------------------------------------------------------------

void GFTimelinePlayerView::fullScreen()
{
    if (fullScreen_)
        exitFullScreenMode();
    else
        enterFullScreenMode();
}

void GFTimelinePlayerView::enterFullScreenMode()
{
    if (fullScreen_)
        return;
    canUpdate_ = false;
    wasChildWidget_ = !isWindow();
    normalGeometry_ = geometry();
    if (wasChildWidget_)
        setWindowFlags(windowFlags() | Qt::Window);
    showFullScreen();
    activateWindow();
    setFocus();
    fullScreen_ = true;
    canUpdate_ = true;
    updateFrame();
    if (auto* target = delegate())
        target->playerEnterFullMode();
}

void GFTimelinePlayerView::exitFullScreenMode()
{
    if (!fullScreen_)
        return;
    if (auto* target = delegate())
        target->playerExitFullMode();
    canUpdate_ = false;
    showNormal();
    if (wasChildWidget_) {
        setWindowFlags(windowFlags() & ~Qt::Window);
        setGeometry(normalGeometry_);
        show();
    }
    setFocus();
    fullScreen_ = false;
    canUpdate_ = true;
    updateFrame();
}

void GFTimelinePlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!glContext_)
        return;
    const QSize pixels = (size() * devicePixelRatioF()).expandedTo(QSize(16, 16));
    {
        std::lock_guard lock(viewLock_);
        mv::GLContext::Scope scope(*glContext_);
        if (scope.ok() && glContext_->drawableSize() != pixels) {
            if (glContext_->setDrawableSize(pixels)) {
                drawableWidth_ = pixels.width();
                drawableHeight_ = pixels.height();
            }
        }
    }
    updateFrame();
}

void GFTimelinePlayerView::mousePressEvent(QMouseEvent* event)
{
    if (auto* target = delegate())
        target->playerMouseDown(this);
    QWidget::mousePressEvent(event);
}

void GFTimelinePlayerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    auto* target = delegate();
    if (!target || target->needFullScreen(this))
        fullScreen();
    QWidget::mouseDoubleClickEvent(event);
}

void GFTimelinePlayerView::mouseMoveEvent(QMouseEvent* event)
{
    if (auto* target = delegate(); target && fullScreen_)
        target->playerMouseMoved(this);
    QWidget::mouseMoveEvent(event);
}

void GFTimelinePlayerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (auto* target = delegate())
        target->enterPlayerArea(this);
}

void GFTimelinePlayerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (auto* target = delegate())
        target->exitPlayerArea(this);
}

void GFTimelinePlayerView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_F && !(event->modifiers() & Qt::ShiftModifier)) {
        if (!fullScreen_)
            enterFullScreenMode();
    } else if (key == Qt::Key_Space) {
        if (auto* target = delegate(); target && fullScreen_)
            target->playerBlankSpaceKeyDown(this);
    } else if (key == Qt::Key_Escape) {
        if (fullScreen_)
            exitFullScreenMode();
    }
    QWidget::keyPressEvent(event);
}

// ---- sound and watermark ----------------------------------------------------------------------

void GFTimelinePlayerView::setDisableAudio(bool disable)
{
    const bool old = disableAudio_.exchange(disable);
    if (musicPlayer_)
        musicPlayer_->setDisable(disable);
    notifyValue(QStringLiteral("disableAudio"), old, disable);
}

QStringList GFTimelinePlayerView::observedKeys() const
{
    return { QStringLiteral("disableAudio") };
}

std::optional<int64_t> GFTimelinePlayerView::audioPlayerSynchronizedVideoDuration()
{
    return videoTrack_ ? static_cast<int64_t>(videoTrack_->duration() * 1000000.0) : 0;
}

// ---- the composers' questions -----------------------------------------------------------------

std::shared_ptr<GFVideoComposer> GFTimelinePlayerView::videoComposerAtIndex(int64_t index)
{
    return datasource()->playerVideoComposerAtIndex(this, index);
}

std::shared_ptr<GFSubtitleComposer> GFTimelinePlayerView::subtitleComposerAtIndex(int64_t index, uint64_t trackIndex)
{
    return datasource()->playerSubtitleComposerAtIndex(this, index, trackIndex);
}

GFObjectPtr GFTimelinePlayerView::objectAtIndex(int64_t index, GFVideoComposer& videoComposer)
{
    return datasource()->playerVideoComposerObjectAtIndex(this, videoComposer, index);
}

bool GFTimelinePlayerView::composerIsKenburns(const QString& quartzName)
{
    return datasource()->playerComposerIsKenburns(this, quartzName);
}

bool GFTimelinePlayerView::composerIsMotion(const QString& quartzName)
{
    return datasource()->playerComposerIsMotion(this, quartzName);
}

int64_t GFTimelinePlayerView::actualNeedImageCountOfTransition(const QString& quartzName)
{
    return datasource()->playerActualNeedImageCountOfTransition(this, quartzName);
}

QSize GFTimelinePlayerView::composerPreviewSize()
{
    return QSize(static_cast<int>(drawableWidth_.load()), static_cast<int>(drawableHeight_.load()));
}

GFRendererPtr GFTimelinePlayerView::rendererForComposer(const QString& quartzName)
{
    auto* source = datasource();
    if (!source || !glContext_)
        return nullptr;
    const QString path = source->playerPathForComposer(this, quartzName);
    std::shared_ptr<const mv::Composition> composition;
    {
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
    auto renderer = GFCompositionRenderer::create(composition, glContext_);
    if (!renderer) {
        MV_LOG_WARN("No renderer for {}: {}", quartzName.toStdString(), renderer.error().toStdString());
        return nullptr;
    }
    return renderer.value();
}

std::optional<std::vector<QImage>> GFTimelinePlayerView::imagesForTemplateTransition(GFVideoComposer& composer)
{
    const int64_t index = videoTrack_->indexOfObject(&composer);
    const int64_t missing = composer.actualNeedImageCount() - composer.needImageCount();
    if (missing <= 0 || index == mv::kNotFound)
        return std::nullopt;
    return templateTransitionImages(index, videoTrack_->countOfObjects(), missing, [this](int64_t at) {
        const auto neighbour = videoTrack_->composerAtIndex(at);
        auto images = neighbour ? neighbour->images() : std::nullopt;
        return images ? std::move(*images) : std::vector<QImage> {};
    });
}

std::shared_ptr<GFVideoComposer> GFTimelinePlayerView::previousVideoComposerForComposer(const GFVideoComposer& composer)
{
    return videoTrack_->previousComposer(composer);
}

std::shared_ptr<GFVideoComposer> GFTimelinePlayerView::nextVideoComposerForComposer(const GFVideoComposer& composer)
{
    return videoTrack_->nextComposer(composer);
}

void GFTimelinePlayerView::composerDidChanged(GFSubtitleComposer&)
{
    seekTo(currentTime());
}
