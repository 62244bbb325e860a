#pragma once
// Waveforms of sound clip views, sampled off the main thread: one worker per request reads the
// file's volume samples and hands them to the main thread, where they reach the clip view only
// when it is still shown with the same file (a view deleted meanwhile gets nothing). Workers are
// joined when this object ends; what they hand over afterwards is dropped.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TLMusicView;

class TimelineWaveforms {
public:
    // The file's volume samples; nothing when it cannot be opened.
    using Sampler = std::function<std::optional<std::vector<int32_t>>(const QString& path)>;
    // Whether `view` is still shown with the file `path` (asked on the main thread).
    using StillShown = std::function<bool(const TLMusicView* view, const QString& path)>;

    explicit TimelineWaveforms(StillShown stillShown, Sampler sampler = {});
    ~TimelineWaveforms();
    TimelineWaveforms(const TimelineWaveforms&) = delete;
    TimelineWaveforms& operator=(const TimelineWaveforms&) = delete;

    // Starts sampling `path` for the view (from any thread); the answer does not wait.
    void request(TLMusicView* view, const QString& path);
    // Workers still running (tests).
    std::size_t running() const;

    // Reads the samples with the codec layer.
    static std::optional<std::vector<int32_t>> sampleWithCodec(const QString& path);

private:
    void deliver(TLMusicView* view, const QString& path, const std::vector<int32_t>& samples);
    void pruneFinished();

    struct Worker {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };

    StillShown stillShown_;
    Sampler sampler_;
    std::unique_ptr<QObject> context_;
    mutable std::mutex mutex_;
    // Declared last: joined before the context goes.
    std::list<Worker> workers_;
};
