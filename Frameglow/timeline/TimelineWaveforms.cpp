/*
 * Each request runs the sampler on a thread of its own, then posts the values as a queued call to
 * the context object's thread. There the view pointer is used only after stillShown_ has accepted
 * it. The mutex guards the worker list, and each worker's done flag lets a later request drop it.
 */
#include "TimelineWaveforms.h"

#include <QMReadFile.h>
#include <QMetaObject>
#include <TLMusicView.h>
#include <TLTimeLineView.h>
#include <cstdlib>

TimelineWaveforms::TimelineWaveforms(StillShown stillShown, Sampler sampler)
    : stillShown_(std::move(stillShown))
    , sampler_(sampler ? std::move(sampler) : Sampler(&TimelineWaveforms::sampleWithCodec))
    , context_(std::make_unique<QObject>())
{
}

TimelineWaveforms::~TimelineWaveforms()
{
    // Swapped into a local list so that the joins run without holding the mutex.
    std::list<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    workers.clear(); // each stops and is joined
}

std::optional<std::vector<int32_t>> TimelineWaveforms::sampleWithCodec(const QString& path)
{
    QMReadFile reader;
    reader.setDisableVideo(true);
    reader.setDisableSubtitle(true);
    if (!reader.openFile(path))
        return std::nullopt;
    int32_t* samples = nullptr;
    const int count = reader.genVolumeSamples(&samples);
    // A file that opens but yields no samples gives an empty vector, not nullopt, so request still
    // delivers it.
    std::vector<int32_t> values;
    if (samples && count > 0)
        values.assign(samples, samples + count);
    std::free(samples);
    return values;
}

void TimelineWaveforms::request(TLMusicView* view, const QString& path)
{
    if (!view || path.isEmpty())
        return;
    std::lock_guard lock(mutex_);
    pruneFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Workers are joined before the context goes, so it outlives every one of them.
    QObject* context = context_.get();
    Sampler sampler = sampler_;
    std::jthread thread([this, context, sampler, view, path, done](std::stop_token stop) {
        const auto samples = sampler(path);
        // The stop request is seen only once the sampler has returned, so the destructor waits for
        // a sampling in progress.
        if (samples && !stop.stop_requested()) {
            QMetaObject::invokeMethod(
                context, [this, view, path, values = *samples] { deliver(view, path, values); }, Qt::QueuedConnection);
        }
        done->store(true);
    });
    workers_.push_back(Worker { std::move(done), std::move(thread) });
}

void TimelineWaveforms::deliver(TLMusicView* view, const QString& path, const std::vector<int32_t>& samples)
{
    if (!stillShown_ || !stillShown_(view, path))
        return;
    view->copyWaveValue(samples.data(), static_cast<int32_t>(samples.size()));
    if (TLTimeLineView* root = view->tlView())
        root->update();
}

void TimelineWaveforms::pruneFinished()
{
    // Erasing a worker joins its thread; with done already set, that thread has nothing left but
    // to return, so the mutex is held only briefly.
    workers_.remove_if([](const Worker& worker) { return worker.done->load(); });
}

std::size_t TimelineWaveforms::running() const
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const Worker& worker : workers_)
        count += worker.done->load() ? 0 : 1;
    return count;
}
