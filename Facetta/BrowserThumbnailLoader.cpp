/*
 * Serves thumbnails from a cache and has worker threads read those it lacks. A request passes from
 * the main thread through the locked queue to a worker, and its picture returns by a queued call
 * to deliver, which caches it before announcing it. The set of paths in flight prevents a second
 * read of the same path. A generation number, raised by clearRequests, marks earlier requests and
 * their results as stale.
 */
#include "BrowserThumbnailLoader.h"

#include "BrowserThumbnail.h"

#include <QMetaObject>

namespace {

// Requests beyond this many are dropped oldest first: they belong to cells scrolled past.
constexpr std::size_t kMaxQueued = 256;

} // namespace

BrowserThumbnailLoader::BrowserThumbnailLoader(int threads, std::int64_t cacheBytes, QObject* parent)
    : QObject(parent)
{
    // The cache counts kilobytes, which keeps its total cost inside an int.
    cache_.setMaxCost(static_cast<qsizetype>(std::max<std::int64_t>(1, cacheBytes / 1024)));
    const int count = std::max(1, threads);
    workers_.reserve(static_cast<std::size_t>(count));
    // Started last, since a worker uses the queue, mutex and condition at once.
    for (int i = 0; i < count; ++i)
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

BrowserThumbnailLoader::~BrowserThumbnailLoader()
{
    // All workers are told to stop before the first is joined, so they wind down together.
    // Clearing the vector joins them, so destruction waits for reads under way and no worker
    // outlives the members it uses.
    for (auto& worker : workers_)
        worker.request_stop();
    wake_.notify_all();
    workers_.clear();
}

void BrowserThumbnailLoader::setSettings(const Settings& settings)
{
    // Picture sources compare by pointer, so a new pointer to an equal function counts as a change
    // and empties the cache.
    if (settings == settings_)
        return;
    settings_ = settings;
    clear();
}

QImage BrowserThumbnailLoader::cached(const QString& path) const
{
    const QImage* image = cache_.object(path);
    return image ? *image : QImage();
}

QImage BrowserThumbnailLoader::thumbnail(const QString& path)
{
    if (const QImage* image = cache_.object(path))
        return *image;
    if (path.isEmpty() || settings_.box.isEmpty() || inFlight_.count(path))
        return {};
    inFlight_.insert(path);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({path, settings_, generation_});
        while (queue_.size() > kMaxQueued) {
            // Dropped requests may be asked for again when their cells are drawn again.
            const QString dropped = queue_.front().path;
            queue_.pop_front();
            // Runs later from the event loop; until then the path still counts as in flight and
            // asking for it queues nothing.
            QMetaObject::invokeMethod(
                this, [this, dropped] { inFlight_.erase(dropped); }, Qt::QueuedConnection);
        }
    }
    wake_.notify_one();
    return {};
}

void BrowserThumbnailLoader::clearRequests()
{
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        // Raised under the same lock as the emptying, so a worker never pairs an old request with
        // the new number. Results of reads already under way are thereby refused in deliver.
        ++generation_;
    }
    // Lets the same paths be asked for again at once.
    inFlight_.clear();
}

void BrowserThumbnailLoader::clear()
{
    clearRequests();
    cache_.clear();
}

std::size_t BrowserThumbnailLoader::queuedCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void BrowserThumbnailLoader::work(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            // The wait gives false only when a stop was requested and the queue is empty. If
            // requests remain, one more is read before the loop sees the stop.
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); }))
                return;
            // The newest request first: it is what the user is looking at.
            request = std::move(queue_.back());
            queue_.pop_back();
            if (request.generation != generation_)
                continue;
        }
        // The request carries its own copy of the settings, so the worker reads without the lock
        // and never touches the main thread's settings_.
        const Settings& settings = request.settings;
        QImage image;
        if (settings.pictureSource) {
            const QImage picture = (*settings.pictureSource)(request.path);
            if (!picture.isNull())
                image = BrowserThumbnail::fromImage(picture, settings.box, settings.type, settings.roundCorners);
        } else {
            image = BrowserThumbnail::read(request.path, settings.box, settings.type, settings.roundCorners);
        }
        // Null results are delivered too; otherwise the path would stay in flight and could not be
        // asked for again.
        QMetaObject::invokeMethod(
            this, [this, path = request.path, image, generation = request.generation] { deliver(path, image, generation); },
            Qt::QueuedConnection);
    }
}

void BrowserThumbnailLoader::deliver(const QString& path, const QImage& image, std::uint64_t generation)
{
    if (generation != generation_)
        return;
    inFlight_.erase(path);
    // A picture that cannot be read is kept as an empty one, so that it is not read again.
    const auto kilobytes = static_cast<qsizetype>(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    // The cache owns the copy, which shares its pixels with the original. The cost is in
    // kilobytes: 200 x 200 at 4 bytes a pixel is 156, and a null image counts as 1.
    cache_.insert(path, new QImage(image), kilobytes);
    // Emitted after the insertion, so a slot that asks for the path can find the picture in the
    // cache.
    emit thumbnailReady(path);
}
