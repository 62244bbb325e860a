#pragma once
// The player view of the trim editors: opens one movie or sound file, shows the frame at the
// place it is moved to, plays from there (pictures and sound) within a section and reports its
// progress, the passing of the stop mark and the end of play to its delegate. Decoding and the
// file's opening happen on the view's worker (PlayerDecoder); the view answers its place, the
// shown frame's time and the file's length at once, from what it asked for last.
//
// Times are microseconds of the file; places are fractions 0..1 of the file. Main thread only.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>

namespace qmplayer {
class PlayerDecoder;
struct DecodedFrame;
struct OpenedFile;
} // namespace qmplayer

class QMMediaInfoManager;
class QMPlayer;

// Every callback comes on the main thread; the defaults do nothing.
class QMPlayerDelegate {
public:
    virtual ~QMPlayerDelegate() = default;
    virtual void playerInProgress(QMPlayer* player, double progress) { (void)player, (void)progress; }
    virtual void playerDidFinished(QMPlayer* player) { (void)player; }
    virtual void playerDidRunedBeyondStopTime(QMPlayer* player) { (void)player; }
    virtual void playerErrorDidHappened(QMPlayer* player, const QString& error) { (void)player, (void)error; }
    virtual void playerBecomePlayAble(QMPlayer* player) { (void)player; }
    virtual void playerMouseDown(QMPlayer* player) { (void)player; }
    virtual void playerBlankSpaceKeyDown(QMPlayer* player) { (void)player; }
};

class QMPlayer : public QWidget {
    Q_OBJECT
public:
    explicit QMPlayer(QWidget* parent = nullptr);
    ~QMPlayer() override;

    QMPlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(QMPlayerDelegate* delegate) { delegate_ = delegate; }
    bool isAbsoluteEditor() const { return absoluteEditor_; }
    // An editor's player: a click only reports to the delegate; otherwise it also plays or pauses.
    void setIsAbsoluteEditor(bool absolute) { absoluteEditor_ = absolute; }

    // Choices for the next setPlayFile.
    void setInitRotation(int degrees);
    void setSubtitleIndex(int64_t streamIndex) { subtitleIndex_ = streamIndex; }
    void setAudioIndex(int64_t streamIndex) { audioIndex_ = streamIndex; }
    // Opens the file (an empty path closes it); the first frame follows when decoded. The
    // file's length and streams are taken from `info` when the caller has them; otherwise the
    // worker reads them, and the length is 0 until the delegate hears playerBecomePlayAble.
    void setPlayFile(const QString& path, std::shared_ptr<const QMMediaInfoManager> info = nullptr);
    QString playFile() const { return path_; }

    // The marks: play reports passing `stopUs` once per pass while responding to it.
    void setStartTime(int64_t startUs, int64_t stopUs);
    void setResponseTrimStopTime(bool respond) { respondToStop_ = respond; }
    // The section play covers: (-1, -1) the whole file.
    void setPlayStartTime(int64_t startUs, int64_t durationUs);

    void seekTime(int64_t timeUs);
    void seekTo(double position);
    void beginToSeek() { seeking_ = true; }
    void endSeeking() { seeking_ = false; }
    bool isSeeking() const { return seeking_; }

    double position() const;
    int64_t currentVideoFramePacketTime() const { return frameTimeUs_; }
    int64_t length() const { return lengthUs_; }
    bool isRunning() const { return running_; }
    bool stopped() const { return stopped_; }
    void setStopped(bool stopped) { stopped_ = stopped; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // The open file has sound and no pictures.
    bool isPlayingMusic() const { return isMusic_; }

    void play();
    void pause();
    // Ends play; `stopped` until cleared.
    void stop();
    void gotoNextFrame();

    void changeSubtitle(int streamIndex);
    void changeAudioTrack(int streamIndex);
    // A SubRip file whose lines replace the stream's; empty: none.
    void loadPluginSubtitle(const QString& path);
    // Turns the picture a quarter clockwise; answers the rotation after the turn.
    int rotate();
    int rotation() const { return rotation_; }
    // 256 leaves the level unchanged.
    int volume() const { return volume_; }
    void setVolume(int volume);
    // Shows black until the next frame.
    void blackScreen();

    // The frame shown (null when none).
    QImage currentFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();
    void frameArrived(const qmplayer::DecodedFrame& frame);
    void fileOpened(const qmplayer::OpenedFile& file);
    void takeFileFacts(int64_t lengthUs, bool hasVideo, bool hasAudio);
    int64_t playEndUs() const;
    int64_t clockUs() const;
    void startClockAt(int64_t timeUs);
    void pauseRunning();

    QMPlayerDelegate* delegate_ = nullptr;
    bool absoluteEditor_ = false;
    QString path_;
    int rotation_ = 0;
    int64_t subtitleIndex_ = -1;
    int64_t audioIndex_ = -1;
    int64_t lengthUs_ = 0;
    bool isMusic_ = false;
    bool hasVideo_ = false;

    int64_t startUs_ = 0;
    int64_t stopUs_ = 0;
    bool respondToStop_ = true;
    int64_t sectionStartUs_ = -1;
    int64_t sectionDurationUs_ = -1;

    int64_t currentUs_ = 0;
    int64_t frameTimeUs_ = 0;
    int64_t nextFrameUs_ = 0;
    // Frames and opens answer the request they were made for; older answers are dropped.
    uint64_t generation_ = 0;
    uint64_t openGeneration_ = 0;
    bool running_ = false;
    bool stopped_ = false;
    bool loop_ = false;
    bool seeking_ = false;
    int volume_ = 256;

    std::chrono::steady_clock::time_point clockStart_;
    int64_t clockBaseUs_ = 0;
    QTimer ticker_;
    QImage frame_;
    std::unique_ptr<qmplayer::PlayerDecoder> decoder_;
};
