/*
 * Plays a movie's frames through a queue filled by a reading thread. prepareData() opens the
 * reader and starts the thread, imageAtTime() takes frames out, and destroyData() ends it all. A
 * seek is only a request: seekTo() stores the target and raises a counter, and the reading thread
 * carries it out and records the counter it served. The mutex guards the reader pointer, the queue
 * pointer and the thread handle, while the state shared with the reading thread is atomic.
 */
#include "GFVideo.h"

#include <MovieFrameImage.h>

#include <Log.h>
#include <any>

namespace {

constexpr double kMicroseconds = 1000000.0;

int64_t toMicroseconds(double seconds)
{
    // The cast cuts off fractions of a microsecond; 1.5 seconds gives 1500000.
    return static_cast<int64_t>(seconds * kMicroseconds);
}

} // namespace

GFVideo::GFVideo(GFMovieReaderFactory readerFactory)
    : readerFactory_(readerFactory ? std::move(readerFactory)
                                   : GFMovieReaderFactory([] { return std::make_unique<GFMovieReader>(); }))
{
}

GFVideo::~GFVideo()
{
    // No model change may reach the object while its reader goes.
    if (const auto object = observedObj())
        object->removeObserver(this);
    destroyData();
}

void GFVideo::setTrimStart(double seconds)
{
    trimStart_ = seconds;
    // Both setters derive the duration from the two bounds, so a used part from 2 to 7 lasts 5
    // whichever bound is set last.
    setDuration(trimStop_ - seconds);
}

void GFVideo::setTrimStop(double seconds)
{
    trimStop_ = seconds;
    setDuration(seconds - trimStart_);
}

void GFVideo::prepareData()
{
    std::lock_guard lock(mutex_);
    // Each part is made only when missing, so repeated calls neither reopen the movie nor start a
    // second thread.
    if (!video_) {
        video_ = readerFactory_();
        GFMovieReader::Options options;
        options.startUs = toMicroseconds(trimStart_);
        options.stopUs = toMicroseconds(trimStop_);
        options.loop = true;
        if (!video_->openFile(path(), options))
            MV_LOG_ERROR("Failed to open {}", path().toStdString());
    }
    if (!queue_)
        queue_ = std::make_shared<GFImageLink>();
    if (!readingThread_.joinable()) {
        // destroyData() leaves this true, and a new thread would end at once if it were not
        // cleared first.
        stopReading_ = false;
        // The thread gets a bare reader pointer, so the reader must outlive it; destroyData()
        // joins before letting the reader go. The queue is shared instead.
        readingThread_ = std::thread(&GFVideo::readImages, this, video_.get(), queue_);
    }
}

void GFVideo::destroyData()
{
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        stopReading_ = true;
        // Wakes a reading thread or consumer waiting on the queue; without this the join below
        // could wait on a full queue.
        if (queue_)
            queue_->setAbort(true);
        // Taking the handle out lets the join run without the mutex, and a second call finds
        // nothing to join.
        thread = std::move(readingThread_);
    }
    if (thread.joinable())
        thread.join();
    std::unique_ptr<GFMovieReader> video;
    {
        std::lock_guard lock(mutex_);
        queue_.reset();
        video = std::move(video_);
    }
    if (video)
        video->closeFile();
}

void GFVideo::readImages(GFMovieReader* reader, std::shared_ptr<GFImageLink> queue)
{
    // Waits end at a stop (which aborts the queue) or at a seek to carry out.
    const auto interrupted = [this] { return stopReading_ || seekRequests_ != seeksDone_; };
    while (!stopReading_) {
        // The counter is read before the target. If it goes from 5 to 6 during the seek, 5 is
        // recorded as done, the two still differ, and the next turn seeks again. Several requests
        // made before a turn are served by one seek to the latest target.
        const uint64_t request = seekRequests_;
        if (request != seeksDone_) {
            doSeekTo(*reader, *queue, seekPts_);
            seeksDone_ = request;
            queue->wakeWaiters();
        }
        // False means interrupted; the loop then goes back to look at the stop flag and the seek
        // counter.
        if (!queue->waitForRoom(kQueuedFrames, interrupted))
            continue;
        const uint8_t* frame = nullptr;
        int64_t timeStamp = 0;
        if (reader->getVideoARGBFrame(&frame, &timeStamp, true)) {
            const int64_t next = reader->nextVideoTimeStamp();
            // A copy: the reader lends the frame only until its next call.
            const QImage image = movieFrameImage(frame, reader->width(), reader->height());
            // A frame lasts until the next one's time stamp: 40000 followed by 80000 gives 40000.
            if (!image.isNull())
                queue->writeImage(image, timeStamp, next - timeStamp);
        } else {
            readFinished_ = true;
            // The null image with no duration marks the end of the movie for the consumer.
            queue->writeImage(QImage(), 0, 0);
            // Nothing more to read until the next seek: no room until then.
            queue->waitForRoom(0, interrupted);
        }
    }
}

void GFVideo::doSeekTo(GFMovieReader& reader, GFImageLink& queue, int64_t timeUs)
{
    // Frames decoded before the seek must not be shown after it.
    queue.clear();
    readFinished_ = false;
    reader.seekFile(timeUs, false);
}

void GFVideo::seekTo(double seconds)
{
    pts_ = next_pts_ = toMicroseconds(seconds);
    int64_t start = 0;
    {
        std::lock_guard lock(mutex_);
        if (video_)
            start = video_->start_time();
    }
    // The target is stored before the counter is raised, so a reading thread that sees the new
    // count also sees this target. With a start of 2000000, seeking to 1.5 seconds stores 3500000.
    seekPts_ = start + pts_;
    // A reader waiting for the seek's frames waits for them instead of an end already reached.
    readFinished_ = false;
    ++seekRequests_;
    std::shared_ptr<GFImageLink> queue;
    {
        std::lock_guard lock(mutex_);
        queue = queue_;
    }
    if (queue)
        queue->wakeWaiters();
}

void GFVideo::gotoBegin()
{
    {
        std::lock_guard lock(mutex_);
        if (video_)
            video_->reset();
    }
    // Called after the mutex is released, because seekTo() takes it again and it is not recursive.
    seekTo(0);
    MV_LOG_INFO("goto begin ({})", path().toStdString());
}

// The requested time is ignored: frames come in queue order, and only a seek changes the position.
QImage GFVideo::imageAtTime(double)
{
    std::shared_ptr<GFImageLink> queue;
    {
        std::lock_guard lock(mutex_);
        // The copied pointer keeps the queue alive while this call waits, even if destroyData()
        // drops its own.
        queue = queue_;
    }
    if (!queue)
        return {};
    QImage answer;
    // A frame taken while a seek is pending belongs to the old position, so the loop goes round
    // again and a later frame replaces it.
    do {
        GFImageNode node;
        if (queue->readImage(node, readFinished_)) {
            pts_ = node.pts;
            next_pts_ = node.pts + node.duration;
            answer = std::move(node.image);
        } else if (queue->abort()) {
            break;
        } else {
            // A seek is pending: its frames, or the end of the movie, come next.
            queue->waitForChange([this] { return !seekReq(); });
        }
    } while (seekReq());
    return answer;
}

int GFVideo::queuedFrameCount() const
{
    std::lock_guard lock(mutex_);
    return queue_ ? queue_->count() : 0;
}

void GFVideo::updateWindow()
{
    std::lock_guard lock(mutex_);
    // Without a reader there is nothing to update; prepareData() passes the current bounds when it
    // opens one.
    if (video_)
        video_->updateStartTime(toMicroseconds(trimStart_), toMicroseconds(trimStop_));
}

void GFVideo::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    // The pointer form gives null for a value that is not a double, and such a change is ignored.
    const auto* value = std::any_cast<double>(&change.newValue);
    if (!value)
        return;
    if (key == QLatin1String("realTrackStart")) {
        setTrackStart(*value);
    } else if (key == QLatin1String("trimStart")) {
        setTrimStart(*value);
        // The window moves before the seek, since seekTo() adds the reader's start time to its
        // target. A new end does not move the playing position.
        updateWindow();
        seekTo(0);
    } else if (key == QLatin1String("trimStop")) {
        setTrimStop(*value);
        updateWindow();
    }
}
