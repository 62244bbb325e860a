#pragma once
// Reads the image browser's pictures on worker threads that it owns and stops when it is
// destroyed. The main thread asks (`thumbnail` answers a cached picture at once, or queues a
// read and answers nothing); finished pictures come back by queued calls into a cache bounded
// by bytes, and `thumbnailReady` names the path. The newest requests are read first, and a
// request older than the last `clearRequests` or change of picture settings is dropped.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class BrowserThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // Gives the whole picture of an item that is not a picture file (a movie's frame, an icon);
    // called on the workers. The loader cuts and sizes it as it does a photo.
    using PictureSource = std::function<QImage(const QString& path)>;

    struct Settings {
        QSize box;
        int type = 0;
        bool roundCorners = false;
        // Nothing: every item is a picture file.
        std::shared_ptr<const PictureSource> pictureSource;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    explicit BrowserThumbnailLoader(int threads = 2, std::int64_t cacheBytes = 256LL << 20, QObject* parent = nullptr);
    ~BrowserThumbnailLoader() override;

    // A change empties the cache and forgets pending reads.
    void setSettings(const Settings& settings);
    Settings settings() const { return settings_; }

    // The cached picture of `path`, or a null image after queuing its read.
    QImage thumbnail(const QString& path);
    // The cached picture, or a null image; queues nothing.
    QImage cached(const QString& path) const;
    // Whether a read of `path` has finished (its picture may be null when it could not be read).
    bool isCached(const QString& path) const { return cache_.contains(path); }
    // Forgets queued reads (those under way finish and are cached).
    void clearRequests();
    // Empties the cache and forgets queued reads.
    void clear();

    // Reads queued and not yet started.
    std::size_t queuedCount() const;
    // Whether a read asked for has not come back yet.
    bool reading() const { return !inFlight_.empty(); }

signals:
    void thumbnailReady(const QString& path);

private:
    struct Request {
        QString path;
        Settings settings;
        std::uint64_t generation = 0;
    };

    void work(std::stop_token stop);
    void deliver(const QString& path, const QImage& image, std::uint64_t generation);

    // Main thread only.
    Settings settings_;
    QCache<QString, QImage> cache_;
    std::set<QString> inFlight_;

    // Shared with the workers, under `mutex_`.
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Request> queue_;
    std::atomic<std::uint64_t> generation_ = 0;

    std::vector<std::jthread> workers_;
};
