#pragma once
// The live preview's widget: it shows the frames its engine hands it, turns mouse and key events
// into the delegate's calls and goes full screen. The engine (tracks, sound, drawing, loading)
// runs without it; this view forwards playback, loading and watermark settings to it.

#include "GFPreviewEngine.h"

#include <Observable.h>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class GFTimelinePlayerView final : public QWidget, public mv::Observable {
    Q_OBJECT
public:
    explicit GFTimelinePlayerView(QWidget* parent = nullptr);
    ~GFTimelinePlayerView() override;

    GFPreviewEngine& engine() { return *engine_; }

    // Connect these before awakeFromNib; neither is owned.
    GFPlayerDelegate* delegate() const { return engine_->delegate(); }
    void setDelegate(GFPlayerDelegate* delegate) { engine_->setDelegate(delegate); }
    GFPlayerDataSource* datasource() const { return engine_->datasource(); }
    void setDatasource(GFPlayerDataSource* datasource) { engine_->setDatasource(datasource); }

    // Builds the engine's tracks and sound player, reports them to the delegate, then prepares
    // the drawing context at the view's size, the frame clock and the loading thread.
    void awakeFromNib();

    // ---- playback: none of these waits for a drawing ----
    void play() { engine_->play(); }
    void pause() { engine_->pause(); }
    void stop() { engine_->stop(); }
    bool isRunning() const { return engine_->isRunning(); }
    // Any thread: clamps to the video's length; the frame is drawn off the caller's thread.
    void seekTo(double seconds) { engine_->seekTo(seconds); }
    double currentTime() const { return engine_->currentTime(); }
    double rate() const { return 1.0; }
    bool renderFrameAtTime(double seconds, bool playing) { return engine_->renderFrameAtTime(seconds, playing); }
    void blankScreen() { engine_->blankScreen(); }

    // ---- loaded composers ----
    // The composers the timeline shows; (0, 0) unloads every composer at once.
    void updateData(GFIndexRange range) { engine_->updateData(range); }
    void clearData() { updateData({ 0, 0 }); }
    GFIndexRange preloadRange() const { return engine_->preloadRange(); }
    bool isUpdateing() const { return engine_->isUpdateing(); }
    void cancelPreloadThread() { engine_->cancelPreloadThread(); }

    // ---- window ----
    void fullScreen();
    bool isInFullScreenMode() const { return engine_->isInFullScreenMode(); }
    void exitFullScreenMode();
    bool canUpdate() const { return engine_->canUpdate(); }
    void setCanUpdate(bool canUpdate) { engine_->setCanUpdate(canUpdate); }
    // Draws the current time again when stopped (the update of a reshape).
    void updateFrame() { engine_->updateFrame(); }

    // ---- tracks and sound ----
    std::shared_ptr<GFVideoTrack> videoTrack() const { return engine_->videoTrack(); }
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup() const { return engine_->subtitleTrackGroup(); }
    GFMultipleAudioTracksPlayer* musicPlayer() const { return engine_->musicPlayer(); }
    bool disableAudio() const { return engine_->disableAudio(); }
    // Mutes the sound player; observers of "disableAudio" hear the change.
    void setDisableAudio(bool disable);
    QStringList observedKeys() const override;

    // ---- watermark ----
    bool drawBanner() const { return engine_->drawBanner(); }
    void setDrawBanner(bool draw) { engine_->setDrawBanner(draw); }
    int position() const { return engine_->watermark().position; }
    void setPosition(int position) { engine_->updateWatermark([&](GFWatermark& w) { w.position = position; }); }
    QImage watermarkImage() const { return engine_->watermark().image; }
    void setWatermarkImage(const QImage& image) { engine_->updateWatermark([&](GFWatermark& w) { w.image = image; }); }
    QString watermarkContext() const { return engine_->watermark().context; }
    void setWatermarkContext(const QString& text)
    {
        engine_->updateWatermark([&](GFWatermark& w) { w.context = text; });
    }
    float watermarkAlpha() const { return engine_->watermark().alpha; }
    void setWatermarkAlpha(float alpha) { engine_->updateWatermark([&](GFWatermark& w) { w.alpha = alpha; }); }
    QString fontName() const { return engine_->watermark().fontName; }
    void setFontName(const QString& name) { engine_->updateWatermark([&](GFWatermark& w) { w.fontName = name; }); }
    float fontSize() const { return engine_->watermark().fontSize; }
    void setFontSize(float size) { engine_->updateWatermark([&](GFWatermark& w) { w.fontSize = size; }); }
    QColor fontColor() const { return engine_->watermark().fontColor; }
    void setFontColor(const QColor& color) { engine_->updateWatermark([&](GFWatermark& w) { w.fontColor = color; }); }
    float zoomImageRadio() const { return engine_->watermark().zoomImageRadio; }
    void setZoomImageRadio(float radio)
    {
        engine_->updateWatermark([&](GFWatermark& w) { w.zoomImageRadio = radio; });
    }

    // ---- what is on screen ----
    using ShownFrame = GFPreviewEngine::ShownFrame;
    // Called on the main thread each time a new frame is painted (measurements, tests).
    void setFrameShownObserver(std::function<void(const ShownFrame&)> observer);
    double refreshRate() const { return engine_->refreshRate(); }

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
    void enterFullScreenMode();
    QSize drawablePixels() const;

    bool wasChildWidget_ = false;
    QRect normalGeometry_;

    // At most one paint is queued for the frames the engine hands over.
    std::atomic<bool> paintQueued_ { false };
    ShownFrame shownFrame_;
    std::function<void(const ShownFrame&)> frameShownObserver_;

    // Last: its threads draw into the view's queue until it goes.
    std::unique_ptr<GFPreviewEngine> engine_;
};
