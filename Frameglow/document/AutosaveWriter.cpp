/*
 * One queue under one mutex links the callers to the worker: write() and removeAll() trim the
 * queue and append to it, while run() takes jobs from the front and does the disk work unlocked.
 * `busy_` covers the job that has left the queue but is not finished, so waitUntilDone() needs
 * both an empty queue and an idle worker.
 */
#include "AutosaveWriter.h"

#include <algorithm>

AutosaveWriter::AutosaveWriter(RecoveryStore& store, std::function<void(const Outcome&)> reported)
    : store_(store)
    , reported_(std::move(reported))
    , worker_([this](std::stop_token stop) { run(stop); })
{
}

AutosaveWriter::~AutosaveWriter()
{
    waitUntilDone();
    worker_.request_stop();
    worker_.join();
}

void AutosaveWriter::write(const QString& key, QByteArray data, const RecoveryCopy& facts)
{
    {
        std::lock_guard lock(mutex_);
        // The newer copy joins at the end: with A and B waiting, a new A leaves B, A. A copy
        // already being written is not touched.
        std::erase_if(jobs_, [&](const Job& job) { return !job.remove && job.key == key; });
        jobs_.push_back(Job {false, key, std::move(data), facts});
    }
    wake_.notify_all();
}

void AutosaveWriter::removeAll()
{
    {
        std::lock_guard lock(mutex_);
        std::erase_if(jobs_, [](const Job& job) { return !job.remove; });
        jobs_.push_back(Job {true, {}, {}, {}});
    }
    wake_.notify_all();
}

void AutosaveWriter::waitUntilDone()
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void AutosaveWriter::run(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // False only when a stop is asked for and no job is left, so jobs still waiting are done
        // first.
        if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); }))
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        if (job.remove) {
            store_.removeOwnCopies();
        } else {
            Outcome outcome;
            if (auto written = store_.write(job.key, job.data, job.facts)) {
                outcome.written = true;
                outcome.where = written.value();
            } else {
                outcome.failure = written.error();
            }
            // The lock is not held here, so the callback may queue more work. It must not call
            // waitUntilDone(), which would never return while busy_ is set.
            if (reported_)
                reported_(outcome);
        }
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}
