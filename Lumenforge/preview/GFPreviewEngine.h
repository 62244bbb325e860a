#pragma once
// The preview's engine, without a widget: it owns the drawing context, the render tracks, the
// sound player, the frame clock, the loading thread and the warm-ups; it plays, pauses, stops and
// seeks with picture and mixed sound, keeps the composers around the play position loaded and
// draws the watermark. Frames are drawn off screen on the frame clock's thread (or the seeking
// thread) and handed to whoever shows them; the caller's thread never waits for a drawing.
//
// Locks, outermost first: the drawing lock (every path that draws into the one drawable), then
// a renderer's lock; the play lock, the clock's lock and the frame hand-over's lock are taken
// alone (the play lock around the clock's).

#include "GFFrameClock.h"
#include "GFIndexRange.h"
#include "GFPlaybackClock.h"
#include "GFPlayerDataSource.h"
#include "GFPlayerDelegate.h"
#include "GFRenderThread.h"
#include "GFSeekHandOver.h"
#include "GFSubtitleTrackDataSource.h"
#include "GFSubtitleTrackGroup.h"
#include "GFVideoTrack.h"
#include "GFVideoTrackDataSource.h"
#include "GFWatermark.h"

#include <Composition.h>
#include <GFMultipleAudioTracksPlayer.h>
#include <GLContext.h>
#include <Locked.h>
#include <QImage>
#include <QMAudioPlayerDelegate.h>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class GFTimelinePlayerView;

class GFPreviewEngine final : public GFVideoTrackDataSource,
                              public GFSubtitleTrackDataSource,
                              public QMAudioPlayerDelegate {
public:
    // `player` is the view the application's delegate and data source are told about; nothing
    // for an engine without a view.
    explicit GFPreviewEngine(GFTimelinePlayerView* player = nullptr);
    ~GFPreviewEngine() override;
    GFPreviewEngine(const GFPreviewEngine&) = delete;
    GFPreviewEngine& operator=(const GFPreviewEngine&) = delete;

    // Nothing once the engine ends its threads: no delegate call begins after that.
    GFPlayerDelegate* delegate() const { return closing_ ? nullptr : delegate_.load(); }
    void setDelegate(GFPlayerDelegate* delegate) { delegate_ = delegate; }
    GFPlayerDataSource* datasource() const { return datasource_; }
    void setDatasource(GFPlayerDataSource* datasource) { datasource_ = datasource; }

    // Builds the tracks and the sound player, reports them to the delegate, then prepares a
    // drawing context of `pixels`, the frame clock at `refreshRate`, the blank renderer and the
    // loading thread.
    void awakeFromNib(QSize pixels, double refreshRate);
    // Ends the frame clock, the seeking and the loading threads while the engine is still whole:
    // a tick in progress finishes (it may stop the engine through the delegate), and afterwards
    // no thread calls the delegate or hands a frame over. Whoever shows the frames calls it
    // before it goes; the destructor calls it too. May be called from a tick.
    void endThreads();

    // ---- playback: none of these waits for a drawing ----
    void play();
    void pause();
    void stop();
    bool isRunning() const;
    // Any thread: clamps to the video's length; while playing in the window the next tick draws
    // it, otherwise the seeking thread draws it (the newest of several quick seeks wins).
    void seekTo(double seconds);
    // The time of the latest frame drawn, or of the latest seek asked for.
    double currentTime() const { return currentTime_; }
    // Draws the frame at `seconds` into the drawing context and hands it over; NO when nothing
    // drew. Runs on the caller's thread: for the engine's own threads and for tests.
    bool renderFrameAtTime(double seconds, bool playing);
    // Draws the blank composition on the seeking thread.
    void blankScreen();
    // Draws the current time again when stopped, on the seeking thread.
    void updateFrame();
    // Resizes the drawable (on the seeking thread), then draws the current time again.
    void resizeDrawable(QSize pixels);

    // ---- loaded composers ----
    void updateData(GFIndexRange range);
    GFIndexRange preloadRange() const;
    bool isUpdateing() const { return isUpdateing_; }
    void cancelPreloadThread();

    bool canUpdate() const { return canUpdate_; }
    void setCanUpdate(bool canUpdate) { canUpdate_ = canUpdate; }
    bool isInFullScreenMode() const { return fullScreen_; }
    void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

    // ---- tracks and sound ----
    std::shared_ptr<GFVideoTrack> videoTrack() const { return videoTrack_; }
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup() const { return subtitleTrackGroup_; }
    GFMultipleAudioTracksPlayer* musicPlayer() const { return musicPlayer_.get(); }
    bool disableAudio() const { return disableAudio_; }
    // Answers the old value.
    bool setDisableAudio(bool disable);

    // ---- watermark ----
    bool drawBanner() const { return drawBanner_; }
    void setDrawBanner(bool draw) { drawBanner_ = draw; }
    GFWatermark watermark() const { return watermark_.get(); }
    void updateWatermark(const std::function<void(GFWatermark&)>& change) { watermark_.update(change); }

    // ---- frames handed over ----
    struct ShownFrame {
        QImage image;
        double time = 0.0; // preview time of the frame
        double tickTime = 0.0; // output time of the tick that drew it; 0 for a seek or a redraw
        double shownAt = 0.0; // frame clock time at which it was shown
    };
    // Called on the drawing thread each time a new frame waits to be taken; the newest frame
    // replaces one not yet taken. Set before awakeFromNib.
    void setFrameReady(std::function<void()> frameReady) { frameReady_ = std::move(frameReady); }
    // The newest frame, when one waits.
    std::optional<ShownFrame> takeFrame();
    // Gives back the picture of a frame no longer shown, to be written again by a later frame.
    void recycle(QImage picture);
    double refreshRate() const;

    // ---- the composers' questions ----
    std::shared_ptr<GFVideoComposer> videoComposerAtIndex(int64_t index) override;
    std::shared_ptr<GFSubtitleComposer> subtitleComposerAtIndex(int64_t index, uint64_t trackIndex) override;
    GFObjectPtr objectAtIndex(int64_t index, GFVideoComposer& videoComposer) override;
    bool composerIsKenburns(const QString& quartzName) override;
    bool composerIsMotion(const QString& quartzName) override;
    int64_t actualNeedImageCountOfTransition(const QString& quartzName) override;
    QSize composerPreviewSize() override;
    GFRendererPtr rendererForComposer(const QString& quartzName) override;
    std::optional<std::vector<QImage>> imagesForTemplateTransition(GFVideoComposer& composer) override;
    std::shared_ptr<GFVideoComposer> previousVideoComposerForComposer(const GFVideoComposer& composer) override;
    std::shared_ptr<GFVideoComposer> nextVideoComposerForComposer(const GFVideoComposer& composer) override;
    void composerDidChanged(GFSubtitleComposer& composer) override;
    std::optional<int64_t> audioPlayerSynchronizedVideoDuration() override;

private:
    void createVideoTrack();
    void createSubtitleTrack();
    void createAudioPlayer();
    void displayFrame(double outputTime);
    void drawSeek(double seconds);
    void drawBlank();
    void renderBanner();
    // Reads the drawable back and hands it over (drawing lock held).
    void showDrawable(double time, double tickTime);
    void excuteThread();
    void loadDataTimer();
    // Wakes the loading thread when play reached a composer, or a warm-up horizon, it has not
    // loaded for yet.
    void followPlayPosition(double time);
    void wakePreload();
    void warmUpAfterFrame(double tickTime);
    // Readies the composers of `range` on their own threads, after their loads, unless play has
    // begun by then.
    void readyWhileStill(GFIndexRange range);
    void setTime(double seconds);

    GFTimelinePlayerView* const player_;
    std::atomic<GFPlayerDelegate*> delegate_ { nullptr };
    std::atomic<GFPlayerDataSource*> datasource_ { nullptr };

    std::shared_ptr<GFVideoTrack> videoTrack_;
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup_;
    std::unique_ptr<GFMultipleAudioTracksPlayer> musicPlayer_;

    // Every path that draws into the one drawable; taken before any renderer lock.
    mutable std::recursive_mutex drawLock_;
    GFSeekHandOver seekHandOver_;
    std::atomic<int> seeksInFlight_ { 0 }; // asked for and not drawn yet
    double currentTickTime_ = 0.0; // output time of the tick being drawn; 0 outside a tick

    // Play, pause and stop one at a time, also when the delegate stops play from a tick while
    // the main thread starts it again; never held while waiting for a tick or a drawing.
    std::mutex transportMutex_;
    std::atomic<bool> closing_ { false };
    // The clock's state, never held while drawing.
    mutable std::mutex clockMutex_;
    GFPlaybackClock clock_;
    std::atomic<double> currentTime_ { 0.0 };

    std::shared_ptr<mv::GLContext> glContext_;
    std::mutex compositionsMutex_;
    std::map<QString, std::shared_ptr<const mv::Composition>> compositions_;
    GFRendererPtr blankRender_;
    GFRendererPtr bannerRender_;

    mutable std::mutex fieldsMutex_;
    mv::Locked<GFWatermark> watermark_;
    GFIndexRange preloadRange_;
    std::atomic<double> drawableWidth_ { 0.0 };
    std::atomic<double> drawableHeight_ { 0.0 };

    std::atomic<bool> canUpdate_ { true };
    std::atomic<bool> isUpdateing_ { false };
    std::atomic<bool> drawBanner_ { false };
    std::atomic<bool> disableAudio_ { false };
    std::atomic<bool> fullScreen_ { false };

    // The newest frame read back, waiting to be taken.
    std::function<void()> frameReady_;
    std::mutex frameMutex_;
    ShownFrame pendingFrame_;
    QImage spareImage_;
    bool framePending_ = false;

    // The loading thread ("Quartz loading thread"), woken as play moves on.
    std::mutex preloadMutex_;
    std::condition_variable preloadWake_;
    bool preloadCancelled_ = false;
    bool preloadRequested_ = false;
    std::thread preloadThread_;
    // What the loading thread last loaded for: the composer at the play time and the last one
    // within the warm-up horizon.
    std::atomic<int64_t> preloadedAt_ { -2 };
    std::atomic<int64_t> preloadedAhead_ { -2 };
    // The composers ahead of play still to be readied, nearest first.
    std::mutex warmUpMutex_;
    std::deque<std::weak_ptr<GFVideoComposer>> warmUps_;
    // Whether the preview stands still (stopped or paused, and not closing): shared with the
    // readying handed to the render threads, which may run after the engine has gone.
    std::shared_ptr<std::atomic<bool>> standsStill_ = std::make_shared<std::atomic<bool>>(true);

    // Seeks, redraws and the blank screen asked for from other threads are drawn here.
    std::unique_ptr<GFRenderThread> seekThread_;
    // Last: it ticks into everything above and stops first when the engine goes.
    std::unique_ptr<GFFrameClock> frameClock_;
};
