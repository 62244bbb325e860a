#pragma once
// The movie builder: turns one slideshow into a movie file on a thread of its own. It asks its
// data source for every composer, title and sound clip, builds render tracks of its own from
// them, renders each frame off screen (with the optional "Banner" watermark over it), and writes
// pictures and mixed sound through the codec layer's writer, reporting to its delegate.
//
// It is also the data source of its own tracks and composers: renderers on the off-screen
// buffer's context, neighbours on its video track and photos for template transitions.

#include "GFAudioTrackGroup.h"
#include "GFBuildLoop.h"
#include "GFWatermark.h"
#include "GFBuildRenderDataSource.h"
#include "GFBuildRenderDelegate.h"
#include "GFSubtitleTrackGroup.h"
#include "GFVideoTrack.h"
#include "GFVideoTrackDataSource.h"

#include <OffscreenBuffer.h>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class GFBuildRender final : public GFVideoTrackDataSource, public GFSubtitleTrackDataSource, private GFBuildSource {
public:
    // At most this many composers hold loaded compositions, from the one before the current.
    static constexpr uint64_t kLoadedComposers = 13;
    // The composers a frame keeps loaded: the current one and the next two, which load on their
    // threads while the frames before them are drawn (a motion and a transition: seconds of
    // frames, far more than a load takes). A build only moves forward, so the
    // one before is let go as soon as its last frame is drawn. A template transition that
    // borrows photos from composers further on keeps all of kLoadedComposers from the one
    // before it, since it takes photos only from loaded ones. Each loaded composer holds its
    // prepared photos (a motion's at twice the movie's size) twice, as pictures and as textures:
    // the window bounds the build's memory. A transition after a movie clip keeps the clip loaded
    // too: it shows the clip's last pictures through the clip's own renderer.
    static constexpr uint64_t kLoadedAhead = 3;
    static GFIndexRange loadedWindow(int64_t index, bool borrowsPhotos, bool followsMovie);

    GFBuildRender(const QString& path, const QString& format, QSizeF pixelSize, int32_t quality);
    // Cancels a running build and waits for its thread.
    ~GFBuildRender() override;
    GFBuildRender(const GFBuildRender&) = delete;
    GFBuildRender& operator=(const GFBuildRender&) = delete;

    // Starts the build on its own thread and returns at once; a builder serves one build.
    void run();
    // Stops before the next frame until continueBuild; sound already behind the picture is
    // still written. Neither waits for the build thread.
    void pause();
    void continueBuild();
    // Cancels the build; noticed before the next chunk or frame, also while paused.
    void stop();
    bool isRunning() const { return isRunning_; }
    // Waits until the build thread has ended (nothing when none was started).
    void waitUntilDone();

    GFBuildRenderDelegate* delegate() const { return delegate_; }
    void setDelegate(GFBuildRenderDelegate* delegate) { delegate_ = delegate; }
    GFBuildRenderDataSource* datasource() const { return datasource_; }
    void setDatasource(GFBuildRenderDataSource* datasource) { datasource_ = datasource; }

    const QString& path() const { return path_; }
    const QString& format() const { return format_; }
    QSizeF pixelSize() const { return pixelSize_; }
    int32_t quality() const { return quality_; }
    bool hasError() const { return hasError_; }
    void setHasError(bool error) { hasError_ = error; }

    // ---- watermark (set before run) ----
    bool drawBanner() const { return drawBanner_; }
    void setDrawBanner(bool draw) { drawBanner_ = draw; }
    const GFWatermark& watermark() const { return watermark_; }
    QString watermarkContext() const { return watermark_.context; }
    void setWatermarkContext(const QString& text) { watermark_.context = text; }
    QImage watermarkImage() const { return watermark_.image; }
    void setWatermarkImage(const QImage& image) { watermark_.image = image; }
    QString fontName() const { return watermark_.fontName; }
    void setFontName(const QString& name) { watermark_.fontName = name; }
    float fontSize() const { return watermark_.fontSize; }
    void setFontSize(float size) { watermark_.fontSize = size; }
    QColor fontColor() const { return watermark_.fontColor; }
    void setFontColor(const QColor& colour) { watermark_.fontColor = colour; }
    float watermarkAlpha() const { return watermark_.alpha; }
    void setWatermarkAlpha(float alpha) { watermark_.alpha = alpha; }
    float zoomImageRadio() const { return watermark_.zoomImageRadio; }
    void setZoomImageRadio(float radio) { watermark_.zoomImageRadio = radio; }
    int64_t position() const { return watermark_.position; }
    void setPosition(int64_t position) { watermark_.position = static_cast<int>(position); }

    // ---- the tracks of the running build (nothing outside one) ----
    std::shared_ptr<GFVideoTrack> videoTrack() const;
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup() const;
    std::shared_ptr<GFAudioTrackGroup> audioTrackGroup() const;

    // ---- steps of a build (build thread) ----
    // Renders the frame at `seconds` after loading the composers around it; NO at the end of
    // the picture. A frame that failed sets hasError and answers YES.
    bool renderAtTime(double seconds);
    // Draws the video track, the titles and the watermark; NO when the video track drew nothing.
    bool renderFrameAtTime(double seconds, bool playing);
    void flushOpenGL();
    void createVideoTrack();
    void createTitleTrackGroup();
    void createAudioTrackGroup(int channels, int sampleFormat, int sampleRate);

    // ---- composer data source ----
    GFRendererPtr rendererForComposer(const QString& quartzName) override;
    QSize composerPreviewSize() override;
    bool composerIsKenburns(const QString& quartzName) override;
    bool composerIsMotion(const QString& quartzName) override;
    int64_t actualNeedImageCountOfTransition(const QString& quartzName) override;
    std::optional<std::vector<QImage>> imagesForTemplateTransition(GFVideoComposer& composer) override;
    std::shared_ptr<GFVideoComposer> previousVideoComposerForComposer(const GFVideoComposer& composer) override;
    std::shared_ptr<GFVideoComposer> nextVideoComposerForComposer(const GFVideoComposer& composer) override;
    // The builder's tracks follow no model: these are never asked for new objects.
    GFObjectPtr objectAtIndex(int64_t index, GFVideoComposer& videoComposer) override;
    std::shared_ptr<GFVideoComposer> videoComposerAtIndex(int64_t index) override;
    std::shared_ptr<GFSubtitleComposer> subtitleComposerAtIndex(int64_t index, uint64_t trackIndex) override;
    void composerDidChanged(GFSubtitleComposer& composer) override;

    // The text handed to renderTitle: the "Lan_CompressTip" format with the file's name.
    static QString titleForPath(const QString& path);

private:
    // GFBuildSource, called by the loop on the build thread.
    std::optional<QString> check() override;
    void prepare() override;
    double pictureLengthSeconds() override;
    int64_t soundLengthUs() override;
    Frame renderFrame(double seconds) override;
    size_t frameBytes() override;
    bool readFrame(uint8_t* bgra) override;
    int mixSound(int64_t timeUs, std::vector<uint8_t>& buffer) override;
    void finish() override;
    QString failure() override;
    void noteFailure(const QString& reason);

    void newMovieThread(const QString& title);
    void makeBannerRenderer();
    QSize integerPixelSize() const;

    const QString path_;
    const QString format_;
    const QSizeF pixelSize_;
    const int32_t quality_;

    std::atomic<GFBuildRenderDelegate*> delegate_ { nullptr };
    std::atomic<GFBuildRenderDataSource*> datasource_ { nullptr };
    std::atomic<bool> isRunning_ { false };
    std::atomic<bool> hasError_ { false };

    bool drawBanner_ = false;
    GFWatermark watermark_;

    // Held by the build thread around each frame, then the builder's own lock around drawing.
    std::mutex renderLock_;
    std::recursive_mutex ownLock_;

    mutable std::mutex fieldsMutex_;
    QString failure_; // why a frame could not be drawn (a composition that does not load)
    std::shared_ptr<GFVideoTrack> videoTrack_;
    std::shared_ptr<GFSubtitleTrackGroup> subtitleTrackGroup_;
    std::shared_ptr<GFAudioTrackGroup> audioTrackGroup_;
    std::shared_ptr<mv::OffscreenBuffer> offScreenOpenGL_;
    GFRendererPtr bannerRender_;

    std::unique_ptr<GFMovieSink> sink_;
    std::unique_ptr<GFBuildLoop> loop_;
    std::thread buildThread_;
};
