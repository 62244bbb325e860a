/*
 * A single worker thread serves a one-place mailbox: probe() overwrites the waiting path and run()
 * takes it out. Each request or cancel raises generation_, and an answer carrying an older number
 * is dropped on the main thread.
 */
#include "MediaInfoProbe.h"

MediaInfoProbe::MediaInfoProbe()
    : worker_([this](const std::stop_token& stop) { run(stop); })
{
}

MediaInfoProbe::~MediaInfoProbe()
{
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void MediaInfoProbe::probe(const QString& path, Done done)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = path;
        ++generation_;
        done_ = std::move(done);
    }
    wake_.notify_all();
}

void MediaInfoProbe::cancel()
{
    std::lock_guard lock(mutex_);
    pending_.reset();
    ++generation_;
    done_ = nullptr;
}

void MediaInfoProbe::run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        QString path;
        uint64_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return pending_.has_value(); });
            if (stop.stop_requested())
                return;
            path = *pending_;
            pending_.reset();
            generation = generation_;
        }
        // Reads without holding the mutex, so probe() and cancel() do not wait for the disk.
        std::shared_ptr<const QMMediaInfoManager> info = QMMediaInfoManager::mediaInfoManagerForFile(path);
        QMetaObject::invokeMethod(
            this,
            [this, generation, info = std::move(info)] {
                Done done;
                {
                    std::lock_guard lock(mutex_);
                    if (generation != generation_)
                        return;
                    // The callback is copied under the lock but called after it is released, so it
                    // may itself call probe() or cancel() without a deadlock.
                    done = done_;
                }
                if (done)
                    done(info);
            },
            Qt::QueuedConnection);
    }
}
