/*
 * Outputs the movie frame for a requested time by driving a movie reader. Each execution reads the
 * ports, reopens the movie when the path changed, decides whether to seek, then reads frames until
 * one reaches the time. The time of the newest frame read or sought (pts_), the last time asked
 * for (renderTime_) and the previous inputs carry over between executions and decide whether
 * anything is decoded at all.
 */
#include "VideoRenderPlugIn.h"

#include <MovieFrameImage.h>

#include <IndexSet.h>
#include <Log.h>
#include <PatchRegistry.h>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

constexpr double kMicroseconds = 1000000.0;

// A subtitle port value as the reader's stream index: the not-found value (and anything a
// stream index cannot be) means none.
int subtitleStream(qint64 index)
{
    if (index == mv::kNotFound || index < -1 || index > std::numeric_limits<int>::max())
        return -1;
    // The range is checked before the cast, which would turn 4294967296 into stream 0.
    return static_cast<int>(index);
}

} // namespace

void VideoRenderPlugIn::registerPatch()
{
    static std::once_flag once;
    // Concurrent first calls wait here until the one registration has finished.
    std::call_once(once, [] {
        mv::PatchRegistry::shared().registerPatch(
            QStringLiteral("VideoRender"), [] { return std::make_unique<VideoRenderPlugIn>(); });
    });
}

QVariantMap VideoRenderPlugIn::attributes()
{
    return { { QStringLiteral("name"), QStringLiteral("VideoRender") },
        { QStringLiteral("description"),
            QStringLiteral(
                "Play any time of the movie, then it will output a frame corresponding to that position.") } };
}

QVariantMap VideoRenderPlugIn::attributesForPropertyPortWithKey(const QString& key)
{
    auto port = [](const char* name, const QVariant& defaultValue) {
        QVariantMap map { { QStringLiteral("name"), QString::fromLatin1(name) } };
        // An invalid default adds no entry, so the subtitle file and image ports carry only a
        // name. The empty string of "Path" is a valid QVariant and is listed.
        if (defaultValue.isValid())
            map.insert(QStringLiteral("default"), defaultValue);
        return map;
    };
    if (key == QLatin1String("inputPath"))
        return port("Path", QString());
    if (key == QLatin1String("inputPluginSubtitle"))
        return port("PluginSubtitle", {});
    if (key == QLatin1String("inputSubtitleIndex"))
        return port("SubtitleIndex", 0u);
    if (key == QLatin1String("inputUseSystemTime"))
        return port("UseSystemTime", true);
    if (key == QLatin1String("inputStartTime"))
        return port("StartTime", 0.0);
    if (key == QLatin1String("inputStopTime"))
        return port("StopTime", 2147483647.0);
    if (key == QLatin1String("outputImage"))
        return port("Image", {});
    return {};
}

VideoRenderPlugIn::VideoRenderPlugIn(GFMovieReaderFactory readerFactory)
    : readerFactory_(readerFactory ? std::move(readerFactory)
                                   : GFMovieReaderFactory([] { return std::make_unique<GFMovieReader>(); }))
{
}

VideoRenderPlugIn::~VideoRenderPlugIn()
{
    stopMovie();
}

VideoRenderPlugIn::Inputs VideoRenderPlugIn::readPorts(const QHash<QString, QVariant>& ports)
{
    Inputs inputs;
    inputs.path = ports.value(QStringLiteral("Path")).toString();
    inputs.pluginSubtitle = ports.value(QStringLiteral("PluginSubtitle")).toString();
    const QVariant index = ports.value(QStringLiteral("SubtitleIndex"));
    // A port missing from the hash keeps the default of Inputs: subtitle index 0, system time on.
    if (index.isValid())
        inputs.subtitleIndex = index.toLongLong();
    const QVariant systemTime = ports.value(QStringLiteral("UseSystemTime"));
    if (systemTime.isValid())
        inputs.useSystemTime = systemTime.toBool();
    return inputs;
}

void VideoRenderPlugIn::startMovie(const Inputs& inputs)
{
    movie_ = readerFactory_();
    GFMovieReader::Options options;
    options.subtitleIndex = subtitleStream(inputs.subtitleIndex);
    options.loop = true;
    // A failed open is logged and the reader kept, so the same path is not opened again at every
    // execution.
    if (!movie_->openFile(inputs.path, options))
        MV_LOG_ERROR("Failed to open {}...", inputs.path.toStdString());
    pts_ = 0;
    placed_ = false;
    atEnd_ = false;
}

void VideoRenderPlugIn::stopMovie()
{
    if (movie_)
        movie_->closeFile();
    movie_.reset();
}

void VideoRenderPlugIn::seekTo(int64_t timeUs)
{
    movie_->seekFile(timeUs, false);
    // With pts_ at the target and atEnd_ cleared, the check in execute lets the read through in
    // the same execution.
    pts_ = timeUs;
    placed_ = true;
    atEnd_ = false;
}

bool VideoRenderPlugIn::execute(double timeSeconds, const QHash<QString, QVariant>& ports)
{
    const Inputs inputs = readPorts(ports);
    if (inputs.path != previous_.path)
        stopMovie();
    if (!movie_)
        startMovie(inputs);
    // The movie's length is that of the movie now open (a new path has just been opened).
    int64_t t = static_cast<int64_t>(timeSeconds * kMicroseconds);
    t = std::min(t, movie_->duration());
    // The order matters when both subtitle inputs change at once: the new subtitle file is loaded
    // after the empty path and replaces it.
    if (inputs.subtitleIndex != previous_.subtitleIndex) {
        movie_->changeSubtitleStream(subtitleStream(inputs.subtitleIndex));
        movie_->loadPluginSubtitleFile(QString());
    }
    if (inputs.pluginSubtitle != previous_.pluginSubtitle)
        movie_->loadPluginSubtitleFile(inputs.pluginSubtitle);

    if (inputs.useSystemTime) {
        // On the switch to system time pts_ becomes the current time, so that the stamp of the
        // newest frame does not hold back the read below.
        if (!previous_.useSystemTime)
            pts_ = t;
        if (t < renderTime_) {
            movie_->reset();
            seekTo(t);
        } else if (t != 0 && !placed_) {
            // Nothing read yet: straight to the time (a first frame at time 0 does not count
            // as unread).
            seekTo(t);
        }
    } else {
        // One frame's length is the gap between the reader's next and current stamps. With a gap
        // of 40000, a step from 1000000 to 1040000 reads on, while one to 1080000, or back to
        // 900000, seeks.
        const int64_t frameUs = movie_->nextVideoTimeStamp() - movie_->videoTimeStamp();
        if (std::llabs(t - renderTime_) > frameUs) {
            movie_->getVideoARGBFrame(nullptr, nullptr, false);
            seekTo(t);
        }
    }
    // Recorded before the early return below, so that the next execution measures its step from
    // this time even when nothing is read.
    renderTime_ = t;
    previous_ = inputs;
    // Past the last frame nothing is read again (a looping reader would start over and decode the
    // whole movie at every frame) until time goes back or jumps.
    if (t < pts_ || atEnd_)
        return true;
    // Reached only when the time has caught up with the newest frame: after a frame stamped 40000,
    // times 16667 and 33333 keep the image and 50000 reads on.
    fetchFrame();
    return true;
}

void VideoRenderPlugIn::fetchFrame()
{
    const int width = movie_->width();
    const int height = movie_->height();
    // Widened before multiplying, so that large pictures do not overflow an int. A negative side
    // counts as 0, and then no frame is copied below.
    const size_t frameBytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    bool skipped = false;
    const uint8_t* frame = nullptr;
    int64_t timeStamp = 0;
    while (movie_->getVideoARGBFrame(&frame, &timeStamp, false)) {
        pts_ = timeStamp;
        placed_ = true;
        // For the time 100000 and frames at 40000, 80000 and 120000, the first two are passed over
        // and the third is shown.
        if (timeStamp >= renderTime_) {
            outputImage_ = movieFrameImage(frame, width, height);
            return;
        }
        // Kept in case the movie ends before the time: its last frame is shown then.
        if (frame && frameBytes) {
            // Copied, because the next read may change what `frame` points to.
            skippedFrame_.resize(frameBytes);
            std::memcpy(skippedFrame_.data(), frame, frameBytes);
            skipped = true;
        }
    }
    // No frame reached the time. Without one passed over in this execution, the image stays as it
    // was.
    atEnd_ = true;
    if (skipped)
        outputImage_ = movieFrameImage(skippedFrame_.data(), width, height);
}
