#pragma once
// Reads what a media file holds (its length and streams) on a thread of its own and hands the
// answer back on the main thread, so an editor's window never waits for the disk or a decoder
// while a clip is loaded. Only the newest request is answered; the thread ends with the probe.

#include <QMMediaInfoManager.h>
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class MediaInfoProbe : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::shared_ptr<const QMMediaInfoManager>)>;

    MediaInfoProbe();
    // Waits for a probe under way.
    ~MediaInfoProbe() override;

    // Reads `path`; `done` runs on the main thread unless another request or `cancel` came first.
    void probe(const QString& path, Done done);
    void cancel();

private:
    void run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<QString> pending_;
    uint64_t generation_ = 0;
    Done done_;
    std::jthread worker_;
};
