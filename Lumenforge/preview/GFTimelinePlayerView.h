#pragma once
// The live preview: a widget that owns the preview's render tracks and sound player, plays,
// pauses, stops and seeks with picture and mixed sound, keeps the composers around the play
// position loaded, draws the user watermark and goes full screen. Frames are drawn off screen by
// the composition engine on the frame clock's thread (or the seeking thread) and shown here.

#include "GFWatermark.h"
#include "GFFrameClock.h"
#include "GFIndexRange.h"
#include "GFPlaybackClock.h"
#include "GFPlayerDataSource.h"
#include "GFPlayerDelegate.h"
#include "GFSeekHandOver.h"
#include "GFSubtitleTrackDataSource.h"
#include "GFSubtitleTrackGroup.h"
#include "GFVideoTrack.h"
#include "GFVideoTrackDataSource.h"

#include <Composition.h>
#include <Locked.h>
#include <GFMultipleAudioTracksPlayer.h>
#include <GLContext.h>
#include <Observable.h>
#include <QColor>
#include <QImage>
#include <QMAudioPlayerDelegate.h>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class GFTimelinePlayerView final : public QWidget,
                                   public GFVideoTrackDataSource,
                                   public GFSubtitleTrackDataSource,
                                   public QMAudioPlayerDelegate,
                                   public mv::Observable {
    Q_OBJECT
public:
    explicit GFTimelinePlayerView(QWidget* parent = nullptr);
    ~GFTimelinePlayerView() override;

    // Connect these before awakeFromNib; neither is owned.
    GFPlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(GFPlayerDelegate* delegate) { delegate_ = delegate; }
    GFPlayerDataSource* datasource() const { return datasource_; }
    void setDatasource(GFPlayerDataSource* datasource) { datasource_ = datasource; }

    // Builds the tracks and the sound player, reports them to the delegate, then prepares the
    // drawing context, the frame clock, the blank renderer and the loading thread.
    void awakeFromNib();

    // ---- playback ----
    void play();
    void pause();
    void stop();
    bool isRunning() const;
    // Any thread: clamps to the video's length, draws at once when not playing (the newest of
    // several quick seeks wins), hands the request to the next tick while playing in the window.
    void seekTo(double seconds);
    double currentTime() const;
    double rate() const { return 1.0; }
    // Draws the frame at `seconds` into the drawing context and shows it; NO when nothing drew.
    bool renderFrameAtTime(double seconds, bool playing);
    void blankScreen();

    // ---- loaded composers ----
    // The composers the timeline shows; (0, 0) unloads every composer at once.
    void updateData(GFIndexRange range);
    void clearData() { updateData({ 0, 0 }); }
    GFIndexRange preloadRange() const;
    bool isUpdateing() const { return isUpdateing_; }
    // Ends the loading thread (it finishes its current step first).
    void cancelPreloadThread();

    // ---- window ----
    void fullScreen();
    bool isInFullScreenMode() const { return fullScreen_; }
    void exitFullScreenMode();
    bool canUpdate() const { return canUpdate_; }
    void setCanUpdate(bool canUpdate) { canUpdate_ = canUpdate; }
    // Draws the current time again when stopped (the update of a reshape).
    void updateFrame();

    // ---- tracks and sound ----
    std::shared_ptr<GFVideoTrack> videoTrack() const { return videoTrack_; }
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup() const { return subtitleTrackGroup_; }
    GFMultipleAudioTracksPlayer* musicPlayer() const { return musicPlayer_.get(); }
    bool disableAudio() const { return disableAudio_; }
    // Mutes the sound player; observers of "disableAudio" hear the change.
    void setDisableAudio(bool disable);
    QStringList observedKeys() const override;

    // ---- watermark ----
    bool drawBanner() const { return drawBanner_; }
    void setDrawBanner(bool draw) { drawBanner_ = draw; }
    int position() const { return watermark_.get().position; }
    void setPosition(int position) { watermark_.update([&](GFWatermark& w) { w.position = position; }); }
    QImage watermarkImage() const { return watermark_.get().image; }
    void setWatermarkImage(const QImage& image) { watermark_.update([&](GFWatermark& w) { w.image = image; }); }
    QString watermarkContext() const { return watermark_.get().context; }
    void setWatermarkContext(const QString& text) { watermark_.update([&](GFWatermark& w) { w.context = text; }); }
    float watermarkAlpha() const { return watermark_.get().alpha; }
    void setWatermarkAlpha(float alpha) { watermark_.update([&](GFWatermark& w) { w.alpha = alpha; }); }
    QString fontName() const { return watermark_.get().fontName; }
    void setFontName(const QString& name) { watermark_.update([&](GFWatermark& w) { w.fontName = name; }); }
    float fontSize() const { return watermark_.get().fontSize; }
    void setFontSize(float size) { watermark_.update([&](GFWatermark& w) { w.fontSize = size; }); }
    QColor fontColor() const { return watermark_.get().fontColor; }
    void setFontColor(const QColor& color) { watermark_.update([&](GFWatermark& w) { w.fontColor = color; }); }
    float zoomImageRadio() const { return watermark_.get().zoomImageRadio; }
    void setZoomImageRadio(float radio) { watermark_.update([&](GFWatermark& w) { w.zoomImageRadio = radio; }); }

    // ---- what is on screen ----
    struct ShownFrame {
        QImage image;
        double time = 0.0; // preview time of the frame
        double tickTime = 0.0; // output time of the tick that drew it; 0 for a seek or a redraw
        double shownAt = 0.0; // frame clock time at which it was painted
    };
    // Called on the main thread each time a new frame is painted (measurements, tests).
    void setFrameShownObserver(std::function<void(const ShownFrame&)> observer);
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

    // The sound player ends the sound where the picture ends.
    std::optional<int64_t> audioPlayerSynchronizedVideoDuration() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createVideoTrack();
    void createSubtitleTrack();
    void createAudioPlayer();
    void prepareOpenGL();
    void displayFrame(double outputTime);
    void drawSeek(double seconds);
    void renderBanner();
    // Reads the drawable back and hands it to the main thread (view lock held).
    void showDrawable(double time, double tickTime);
    void excuteThread();
    void loadDataTimer();
    // Readies one of the composers the loading thread asked for, when the tick that drew at
    // `tickTime` left enough of its period: the warm-up never delays a frame on screen.
    void warmUpAfterFrame(double tickTime);
    void enterFullScreenMode();

    std::atomic<GFPlayerDelegate*> delegate_ { nullptr };
    std::atomic<GFPlayerDataSource*> datasource_ { nullptr };

    std::shared_ptr<GFVideoTrack> videoTrack_;
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup_;
    std::unique_ptr<GFMultipleAudioTracksPlayer> musicPlayer_;

    // The view's lock: ticks, seeks drawn at once, redraws and the blank screen, all of which
    // draw into the one drawable. Taken before any renderer lock.
    mutable std::recursive_mutex viewLock_;
    GFPlaybackClock clock_;
    GFSeekHandOver seekHandOver_;
    double currentTickTime_ = 0.0; // output time of the tick being drawn; 0 outside a tick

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
    bool wasChildWidget_ = false;
    QRect normalGeometry_;

    // The newest frame read back, waiting for the main thread; at most one paint is queued.
    std::mutex frameMutex_;
    ShownFrame pendingFrame_;
    QImage spareImage_; // the picture of the frame shown before, written again next
    bool framePending_ = false;
    std::atomic<bool> paintQueued_ { false };
    ShownFrame shownFrame_;
    std::function<void(const ShownFrame&)> frameShownObserver_;

    // The loading thread ("Quartz loading thread").
    std::mutex preloadMutex_;
    std::condition_variable preloadWake_;
    bool preloadCancelled_ = false;
    std::thread preloadThread_;
    // The composers ahead of play still to be readied, nearest first.
    std::mutex warmUpMutex_;
    std::deque<std::weak_ptr<GFVideoComposer>> warmUps_;

    // Last: it ticks into everything above and stops first when the view goes.
    std::unique_ptr<GFFrameClock> frameClock_;
};
