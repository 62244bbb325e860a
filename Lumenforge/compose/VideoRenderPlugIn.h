#pragma once
// The composition patch "VideoRender": outputs the frame of a movie file at the composition's
// time. Sequential times read frames in order; with "UseSystemTime" (the default) it seeks only
// when time goes back, otherwise whenever time jumps by more than one frame. A time past the
// movie's end shows its last frame.

#include "GFMovieReader.h"

#include <CompositionPatch.h>
#include <QVariantMap>
#include <vector>

class VideoRenderPlugIn final : public mv::CompositionPatch {
public:
    // Registers the patch with the composition engine under "VideoRender"; once per process is
    // enough, later calls do nothing.
    static void registerPatch();

    static QVariantMap attributes();
    // Name shown and default of a port ("inputPath" ... "outputImage"); empty for other keys.
    static QVariantMap attributesForPropertyPortWithKey(const QString& key);
    static constexpr int executionMode() { return 2; } // processor
    static constexpr int timeMode() { return 2; } // time base

    // Without a factory the movie is read through the codec layer.
    explicit VideoRenderPlugIn(GFMovieReaderFactory readerFactory = {});
    ~VideoRenderPlugIn() override;

    bool execute(double timeSeconds, const QHash<QString, QVariant>& ports) override;
    QImage outputImage() const override { return outputImage_; }

    int64_t pts() const { return pts_; }
    int64_t renderTime() const { return renderTime_; }

private:
    struct Inputs {
        QString path;
        QString pluginSubtitle;
        qint64 subtitleIndex = 0;
        bool useSystemTime = true;
        bool operator==(const Inputs&) const = default;
    };
    static Inputs readPorts(const QHash<QString, QVariant>& ports);

    void startMovie(const Inputs& inputs);
    void stopMovie();
    bool didMovieCreate() const { return movie_ != nullptr; }
    void seekTo(int64_t timeUs);
    void fetchFrame();

    GFMovieReaderFactory readerFactory_;
    std::unique_ptr<GFMovieReader> movie_;
    Inputs previous_;
    int64_t pts_ = 0;
    int64_t renderTime_ = 0;
    // A frame was fetched or a seek made since the movie opened: the reader is placed.
    bool placed_ = false;
    // The movie has no frame left for the time reached; reading resumes after a seek.
    bool atEnd_ = false;
    QImage outputImage_;
    std::vector<uint8_t> skippedFrame_; // the newest frame passed over in this execution
};
