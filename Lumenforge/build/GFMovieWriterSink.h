#pragma once
// The build loop's sink over the codec layer's movie writer: H.264 and AAC in the container
// asked for, BGRA pictures of the movie's size at 2997/100 frames per second, 48 kHz stereo
// 16-bit sound, and the quality code turned into the writer's quality scale.

#include "GFBuildLoop.h"

#include <QMWriteFile.h>
#include <QSize>
#include <memory>

class GFMovieWriterSink final : public GFMovieSink {
public:
    // 256 gives 15, 512 gives 10, 768 gives 5, any other code 1.
    static double qualityScaleForCode(int quality);

    GFMovieWriterSink(const QString& format, QSize pixelSize, int quality);

    // The writer as set up; nothing once the build was discarded.
    const QMWriteFile* writer() const { return writer_.get(); }

    bool createOutputFile(const QString& path, QString* error) override;
    bool writeVideoFrame(const uint8_t* bgra, int64_t timeStampUs) override;
    bool writeAudioSamples(const uint8_t* samples, int bytes, int64_t timeStampUs) override;
    bool endOfFile() override;
    // The writer puts a movie at its path only when it is complete, so a failed or cancelled
    // build has nothing there to remove; a file the user had there before stays as it was. The
    // writer is let go at once, which removes the half-written file beside the path.
    void discard(const QString& path) override;

private:
    std::unique_ptr<QMWriteFile> writer_;
};
