#include "GFBuildRender.h"

#include "GFCompositionRenderer.h"
#include "GFMovieWriterSink.h"
#include "GFQueuedMovieSink.h"
#include "GFRecentPicture.h"
#include "GFTemplateTransitionImages.h"
#include "VideoRenderPlugIn.h"

#include <Check.h>
#include <IndexSet.h>
#include <Localization.h>
#include <Log.h>
#include <QFileInfo>
#include <QMMediaInfoManager.h>
#include <RendererLock.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kMappedAllocationBytes = 4 * 1024 * 1024;

// The build takes what the user leaves of the processors. Its thread runs below the priority of
// the program's other threads, and so does every thread it starts (the encoder's, the software
// renderer's and the loading threads), as each takes its starter's. The window, the X server and
// the user's other programs keep their share while a build fills every processor; alone, the build
// is as fast as before.
constexpr int kBuildNiceness = 5;

void runBelowTheUser()
{
    const pid_t self = gettid();
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(self));
    if (errno == 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(self), std::min(current + kBuildNiceness, 19)) != 0)
        MV_LOG_INFO("the build runs at the program's priority: {}", std::strerror(errno));
}

} // namespace

GFBuildRender::GFBuildRender(const QString& path, const QString& format, QSizeF pixelSize, int32_t quality)
    : path_(path)
    , format_(format)
    , pixelSize_(pixelSize)
    , quality_(quality)
{
    MV_LOG_INFO("----- Output video attriute: format:{} size:({} x {}) quality:0x{:X} -----", format.toStdString(),
        pixelSize.width(), pixelSize.height(), static_cast<uint32_t>(quality));
}

GFBuildRender::~GFBuildRender()
{
    stop();
    waitUntilDone();
}

QSize GFBuildRender::integerPixelSize() const
{
    const auto side
        = [](double value) { return std::isfinite(value) && value > 0 ? static_cast<int>(std::min(value, 1e6)) : 0; };
    return { side(pixelSize_.width()), side(pixelSize_.height()) };
}

QString GFBuildRender::titleForPath(const QString& path)
{
    return mv::localizedString(QStringLiteral("Lan_CompressTip"))
        .replace(QStringLiteral("%@"), QFileInfo(path).fileName());
}

// ---- controls ---------------------------------------------------------------------------------

void GFBuildRender::run()
{
    MV_CHECK(!buildThread_.joinable());
    MV_CHECK(delegate_ != nullptr);
    MV_CHECK(datasource_ != nullptr);
    VideoRenderPlugIn::registerPatch();
    // A build makes and frees pictures of many megabytes on many threads (photos, prepared
    // photos, frames). Above a fixed size they are mapped and unmapped on their own; with the
    // allocator's moving threshold they would stay in the heaps of the threads and the build's
    // memory would grow with the length of the movie.
    mallopt(M_MMAP_THRESHOLD, kMappedAllocationBytes);
    // The next frame renders while the last one is encoded; at most three pictures are held.
    const QSize size = integerPixelSize();
    sink_ = std::make_unique<GFQueuedMovieSink>(std::make_unique<GFMovieWriterSink>(format_, size, quality_),
        static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4, 3);
    GFBuildSource& source = *this;
    loop_ = std::make_unique<GFBuildLoop>(*sink_, source, *delegate_);
    isRunning_ = true;
    buildThread_ = std::thread([this, title = titleForPath(path_)] { newMovieThread(title); });
}

void GFBuildRender::pause()
{
    if (loop_)
        loop_->pause();
}

void GFBuildRender::continueBuild()
{
    if (loop_)
        loop_->resume();
}

void GFBuildRender::stop()
{
    if (loop_ && isRunning_)
        loop_->cancel();
}

void GFBuildRender::waitUntilDone()
{
    if (buildThread_.joinable())
        buildThread_.join();
}

void GFBuildRender::newMovieThread(const QString& title)
{
    runBelowTheUser();
    loop_->run(path_, title);
    // The tracks, the buffer, the banner and the motion picture kept for its neighbours live only
    // during the build.
    std::shared_ptr<GFVideoTrack> video;
    std::shared_ptr<GFSubtitleTrackGroup> titles;
    std::shared_ptr<GFAudioTrackGroup> sound;
    std::shared_ptr<mv::OffscreenBuffer> buffer;
    GFRendererPtr banner;
    {
        std::lock_guard lock(fieldsMutex_);
        video = std::exchange(videoTrack_, nullptr);
        titles = std::exchange(subtitleTrackGroup_, nullptr);
        sound = std::exchange(audioTrackGroup_, nullptr);
        buffer = std::exchange(offScreenOpenGL_, nullptr);
        banner = std::exchange(bannerRender_, nullptr);
    }
    // Renderers go before the buffer whose context they draw into.
    banner.reset();
    titles.reset();
    video.reset();
    sound.reset();
    buffer.reset();
    GFRecentPicture::shared().clear();
    isRunning_ = false;
}

// ---- fields -----------------------------------------------------------------------------------

std::shared_ptr<GFVideoTrack> GFBuildRender::videoTrack() const
{
    std::lock_guard lock(fieldsMutex_);
    return videoTrack_;
}

std::shared_ptr<GFSubtitleTrackGroup> GFBuildRender::subtitleTrackGroup() const
{
    std::lock_guard lock(fieldsMutex_);
    return subtitleTrackGroup_;
}

std::shared_ptr<GFAudioTrackGroup> GFBuildRender::audioTrackGroup() const
{
    std::lock_guard lock(fieldsMutex_);
    return audioTrackGroup_;
}

// ---- building the tracks ----------------------------------------------------------------------

void GFBuildRender::createVideoTrack()
{
    auto* source = datasource();
    auto track = std::make_shared<GFVideoTrack>();
    track->setDatasource(this);
    const auto pool = track->renderThreadPool();
    const int64_t count = source->renderComposerCountOfVideoTrack();
    for (int64_t i = 0; i < count; ++i) {
        auto composer = source->renderVideoComposerAtIndex(i);
        MV_CHECK(composer != nullptr);
        composer->setDatasource(this);
        // Composers load and render on the threads of the track's pool, in rotation.
        composer->setRenderThread(pool ? pool->getThread() : nullptr);
        track->addObject(std::move(composer));
    }
    std::lock_guard lock(fieldsMutex_);
    videoTrack_ = std::move(track);
}

void GFBuildRender::createTitleTrackGroup()
{
    auto* source = datasource();
    auto group = std::make_shared<GFSubtitleTrackGroup>();
    const int64_t tracks = source->renderCountOfTitleTracks();
    for (int64_t t = 0; t < tracks; ++t) {
        auto track = std::make_shared<GFSubtitleTrack>();
        track->setDatasource(this);
        track->setTrackIndex(static_cast<uint64_t>(t));
        group->addTrack(track);
        const int64_t titles = source->renderTitleCountOfTitleTrack(t);
        for (int64_t i = 0; i < titles; ++i) {
            auto composer = source->renderTitleAtIndex(i, t);
            if (!composer)
                continue;
            composer->setDatasource(this);
            composer->setDelegate(this);
            if (const auto pool = track->renderThreadPool())
                composer->setRenderThread(pool->getThread());
            track->addObject(std::move(composer));
        }
    }
    std::lock_guard lock(fieldsMutex_);
    subtitleTrackGroup_ = std::move(group);
}

void GFBuildRender::createAudioTrackGroup(int channels, int sampleFormat, int sampleRate)
{
    auto* source = datasource();
    auto group = std::make_shared<GFAudioTrackGroup>();
    const int64_t tracks = source->renderCountOfAudioTracks();
    for (int64_t t = 0; t < tracks; ++t) {
        auto track = std::make_shared<GFAudioTrack>();
        track->setChannels(channels);
        track->setSample_fmt(sampleFormat);
        track->setSample_rate(sampleRate);
        group->addTrack(track);
        const int64_t clips = source->renderAudioCountOfAudioTrack(t);
        for (int64_t i = 0; i < clips; ++i) {
            if (const auto clip = source->renderAudioAtIndex(i, t))
                track->addAudio(clip);
        }
    }
    std::lock_guard lock(fieldsMutex_);
    audioTrackGroup_ = std::move(group);
}

void GFBuildRender::makeBannerRenderer()
{
    auto banner = rendererForComposer(GFWatermark::kCompositionName);
    if (!banner) {
        MV_LOG_WARN("No watermark renderer");
        return;
    }
    // The colour drawn, with the opacity as its alpha, is kept as the colour.
    watermark_.fontColor = watermark_.drawnColor();
    {
        std::lock_guard lock(banner->lock());
        watermark_.applyTo(*banner);
    }
    std::lock_guard fields(fieldsMutex_);
    bannerRender_ = std::move(banner);
}

// ---- the loop's source ------------------------------------------------------------------------

std::optional<QString> GFBuildRender::check()
{
    createVideoTrack();
    createTitleTrackGroup();
    createAudioTrackGroup(GFBuildLoop::kChannels, 1, GFBuildLoop::kSampleRate);
    // A movie clip whose file is gone or unreadable would build as black without its sound.
    const auto track = videoTrack();
    for (int64_t i = 0; track && i < track->countOfObjects(); ++i) {
        const auto composer = track->composerAtIndex(i);
        if (!composer || !composer->isMovieComposer())
            continue;
        if (const QString file = composer->movieLocation(); !QMMediaInfoManager(file).hasVideo())
            return QStringLiteral("The movie clip %1 is missing or cannot be read").arg(file);
    }
    return std::nullopt;
}

void GFBuildRender::prepare()
{
    const QSize size = integerPixelSize();
    auto buffer = mv::OffscreenBuffer::create(size.width(), size.height());
    if (!buffer) {
        // Without a buffer no frame renders, and the build fails at its first frame.
        MV_LOG_ERROR("No off-screen buffer: {}", buffer.error().toStdString());
        noteFailure(QStringLiteral("No off-screen picture of %1 x %2 pixels: %3")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(buffer.error()));
        return;
    }
    {
        std::lock_guard lock(fieldsMutex_);
        offScreenOpenGL_ = std::shared_ptr<mv::OffscreenBuffer>(std::move(buffer).value());
    }
    if (drawBanner_)
        makeBannerRenderer();
}

double GFBuildRender::pictureLengthSeconds()
{
    const auto track = videoTrack();
    return track ? track->duration() : 0.0;
}

int64_t GFBuildRender::soundLengthUs()
{
    const auto group = audioTrackGroup();
    return group ? group->duration() : 0;
}

GFBuildSource::Frame GFBuildRender::renderFrame(double seconds)
{
    return renderAtTime(seconds) ? (hasError_ ? Frame::Failed : Frame::Rendered) : Frame::End;
}

size_t GFBuildRender::frameBytes()
{
    const QSize size = integerPixelSize();
    return static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4;
}

bool GFBuildRender::readFrame(uint8_t* bgra)
{
    std::shared_ptr<mv::OffscreenBuffer> buffer;
    {
        std::lock_guard lock(fieldsMutex_);
        buffer = offScreenOpenGL_;
    }
    return buffer && buffer->size() == integerPixelSize() && buffer->readPixels(bgra);
}

int GFBuildRender::mixSound(int64_t timeUs, std::vector<uint8_t>& buffer)
{
    const auto group = audioTrackGroup();
    if (!group)
        return 0;
    return group->getAudioSamples(reinterpret_cast<int16_t*>(buffer.data()), static_cast<int>(buffer.size()), timeUs);
}

QString GFBuildRender::failure()
{
    std::lock_guard lock(fieldsMutex_);
    return failure_;
}

void GFBuildRender::noteFailure(const QString& reason)
{
    std::lock_guard lock(fieldsMutex_);
    failure_ = reason;
}

void GFBuildRender::finish()
{
    if (const auto track = videoTrack())
        track->updateDataFromRange({ static_cast<uint64_t>(mv::kNotFound), 0 }, true);
}

// ---- frames -----------------------------------------------------------------------------------

GFIndexRange GFBuildRender::loadedWindow(int64_t index, bool borrowsPhotos, bool followsMovie)
{
    if (borrowsPhotos)
        return { static_cast<uint64_t>(index > 0 ? index - 1 : 0), kLoadedComposers };
    if (followsMovie && index > 0)
        return { static_cast<uint64_t>(index - 1), kLoadedAhead + 1 };
    return { static_cast<uint64_t>(std::max<int64_t>(index, 0)), kLoadedAhead };
}

bool GFBuildRender::renderAtTime(double seconds)
{
    std::lock_guard renderLock(renderLock_);
    const auto track = videoTrack();
    const int64_t index = track && seconds < track->duration() ? track->indexAtTime(seconds) : mv::kNotFound;
    if (index == mv::kNotFound)
        return false;
    // Every composer of the window loads on its own thread, the first window's all at once, and
    // the composer that enters the window later while frames are drawn. A frame waits for the
    // loading of the composers it draws from (handed to their threads before the frame), so it
    // never renders a composer that is not loaded, and the first frame does not wait for the
    // composers after them.
    const auto shown = track->composerAtIndex(index);
    const bool borrows = shown->actualNeedImageCount() > shown->needImageCount();
    const auto previous = track->composerAtIndex(index - 1);
    const bool followsMovie = previous && previous->isMovieComposer() && previous->connectToVideoComposer(*shown);
    const GFIndexRange window = loadedWindow(index, borrows, followsMovie);
    track->updateDataFromRange(window, false);
    const int64_t last = borrows ? static_cast<int64_t>(window.location + window.length) : index + 2;
    for (int64_t i = static_cast<int64_t>(window.location); i < last; ++i) {
        if (const auto composer = track->composerAtIndex(i))
            composer->performOnRenderThread([] {}, true);
    }
    std::lock_guard own(ownLock_);
    hasError_ = !renderFrameAtTime(seconds, true);
    return true;
}

bool GFBuildRender::renderFrameAtTime(double seconds, bool playing)
{
    const auto track = videoTrack();
    const auto titles = subtitleTrackGroup();
    // Titles draw over the picture: without a picture of its own the frame would show what the
    // buffer held before, so it counts as drawn only when the video track drew.
    const bool video = track && track->renderAtTime(seconds, playing);
    if (titles)
        titles->renderAtTime(seconds, playing);
    if (!video)
        return false;
    GFRendererPtr banner;
    {
        std::lock_guard lock(fieldsMutex_);
        banner = bannerRender_;
    }
    if (banner) {
        std::lock_guard rendererLock(banner->lock());
        std::lock_guard processLock(mv::RendererLock::shared());
        banner->renderAtTime(0.0);
    }
    flushOpenGL();
    return true;
}

void GFBuildRender::flushOpenGL()
{
    std::shared_ptr<mv::OffscreenBuffer> buffer;
    {
        std::lock_guard lock(fieldsMutex_);
        buffer = offScreenOpenGL_;
    }
    if (buffer)
        buffer->flush();
}

// ---- composer data source ---------------------------------------------------------------------

GFRendererPtr GFBuildRender::rendererForComposer(const QString& quartzName)
{
    std::shared_ptr<mv::OffscreenBuffer> buffer;
    {
        std::lock_guard lock(fieldsMutex_);
        buffer = offScreenOpenGL_;
    }
    auto* source = datasource();
    if (!buffer || !source)
        return nullptr;
    const QString file = source->renderPathForComposer(quartzName);
    auto composition = mv::Composition::load(file);
    if (!composition) {
        MV_LOG_ERROR(
            "Composition {} cannot be loaded: {}", quartzName.toStdString(), composition.error().toStdString());
        noteFailure(QStringLiteral("The effect %1 cannot be loaded: %2").arg(quartzName, composition.error()));
        return nullptr;
    }
    auto renderer = GFCompositionRenderer::create(std::move(composition).value(), buffer->context());
    if (!renderer) {
        noteFailure(QStringLiteral("The effect %1 cannot be drawn: %2").arg(quartzName, renderer.error()));
        return nullptr;
    }
    return std::move(renderer).value();
}

QSize GFBuildRender::composerPreviewSize()
{
    return integerPixelSize();
}

bool GFBuildRender::composerIsKenburns(const QString& quartzName)
{
    auto* source = datasource();
    return source && source->renderComposerIsKenburns(quartzName);
}

bool GFBuildRender::composerIsMotion(const QString& quartzName)
{
    auto* source = datasource();
    return source && source->renderComposerIsMotion(quartzName);
}

int64_t GFBuildRender::actualNeedImageCountOfTransition(const QString& quartzName)
{
    auto* source = datasource();
    return source ? source->renderActualNeedImageCountOfTransition(quartzName) : 0;
}

std::optional<std::vector<QImage>> GFBuildRender::imagesForTemplateTransition(GFVideoComposer& composer)
{
    const auto track = videoTrack();
    const int64_t index = track ? track->indexOfObject(&composer) : mv::kNotFound;
    if (composer.actualNeedImageCount() <= composer.needImageCount() || index == mv::kNotFound)
        return std::nullopt;
    return templateTransitionImages(index, track->countOfObjects(),
        composer.actualNeedImageCount() - composer.needImageCount(), [&](int64_t at) {
            const auto other = track->composerAtIndex(at);
            const auto images = other ? other->images() : std::nullopt;
            return images.value_or(std::vector<QImage>());
        });
}

std::shared_ptr<GFVideoComposer> GFBuildRender::previousVideoComposerForComposer(const GFVideoComposer& composer)
{
    const auto track = videoTrack();
    return track ? track->previousComposer(composer) : nullptr;
}

std::shared_ptr<GFVideoComposer> GFBuildRender::nextVideoComposerForComposer(const GFVideoComposer& composer)
{
    const auto track = videoTrack();
    return track ? track->nextComposer(composer) : nullptr;
}

GFObjectPtr GFBuildRender::objectAtIndex(int64_t, GFVideoComposer&)
{
    return nullptr;
}

std::shared_ptr<GFVideoComposer> GFBuildRender::videoComposerAtIndex(int64_t index)
{
    const auto track = videoTrack();
    return track ? track->composerAtIndex(index) : nullptr;
}

std::shared_ptr<GFSubtitleComposer> GFBuildRender::subtitleComposerAtIndex(int64_t index, uint64_t trackIndex)
{
    const auto group = subtitleTrackGroup();
    const auto track = group ? group->trackAtIndex(static_cast<int64_t>(trackIndex)) : nullptr;
    return track ? std::static_pointer_cast<GFSubtitleComposer>(track->objectAtIndex(index)) : nullptr;
}

void GFBuildRender::composerDidChanged(GFSubtitleComposer&) { }
