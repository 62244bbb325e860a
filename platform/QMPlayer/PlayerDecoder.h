#pragma once
// The player view's worker: opens one file, decodes its pictures for the times the view asks
// for and feeds its sound to the sound output, all on a thread of its own, so the view's thread
// never waits for the disk or a decoder. Requests are queued in order; of the picture requests
// only the newest one waiting is kept. Each picture goes back through `FrameReady`, tagged with
// the request's generation, on the worker's thread.

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QMAudioDevice;
class QMReadFile;

namespace qmplayer {

struct DecodedFrame {
    QImage image;
    int64_t timeUs = 0;
    int64_t nextTimeUs = 0;
    uint64_t generation = 0;
};

struct OpenOptions {
    QString path;
    int audioIndex = -1;
    int subtitleIndex = -1;
    bool withSound = true;
    // Read the file's length and streams first (the caller did not) and report them.
    bool probe = false;
    uint64_t generation = 0;
};

// What a probing open found.
struct OpenedFile {
    int64_t lengthUs = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    uint64_t generation = 0;
};

class PlayerDecoder {
public:
    using FrameReady = std::function<void(DecodedFrame)>;
    using Opened = std::function<void(OpenedFile)>;

    // Both are called on the worker's thread.
    PlayerDecoder(FrameReady frameReady, Opened opened);
    // Stops the sound and joins the worker.
    ~PlayerDecoder();
    PlayerDecoder(const PlayerDecoder&) = delete;
    PlayerDecoder& operator=(const PlayerDecoder&) = delete;

    void open(const OpenOptions& options);
    void close();
    // The frame that shows `timeUs`: found by a seek, or by reading on from the last frame.
    void showFrameAt(int64_t timeUs, bool seek, uint64_t generation);
    // The frame after the last one read.
    void showNextFrame(uint64_t generation);
    void changeSubtitle(int streamIndex);
    void loadPluginSubtitle(const QString& path);
    void changeAudioTrack(int streamIndex);
    // Sound from `timeUs` on, or none.
    void playSound(int64_t timeUs);
    void pauseSound();
    // 256 leaves the level unchanged.
    void setVolume(int volume) { volume_ = volume; }

private:
    struct FrameRequest {
        int64_t timeUs = 0;
        bool seek = false;
        bool next = false;
        uint64_t generation = 0;
    };
    class SoundFeed;

    void post(std::function<void()> task);
    void run(const std::stop_token& stop);
    void doOpen(const OpenOptions& options);
    void doClose();
    void doFrame(const FrameRequest& request);
    bool readFrame(DecodedFrame& frame);

    FrameReady frameReady_;
    Opened opened_;
    std::atomic<int> volume_ {256};

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> tasks_;
    std::optional<FrameRequest> frameRequest_;

    // Worker thread only.
    std::unique_ptr<QMReadFile> video_;
    std::shared_ptr<QMReadFile> sound_;
    std::unique_ptr<SoundFeed> feed_;
    std::unique_ptr<QMAudioDevice> device_;
    bool haveFrame_ = false;
    int64_t lastTimeUs_ = 0;
    int64_t nextTimeUs_ = 0;

    std::jthread worker_;
};

} // namespace qmplayer
