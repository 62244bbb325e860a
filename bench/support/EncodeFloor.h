#pragma once
// The encode floor of a built movie: the ffmpeg program encoding the movie's own pictures, decoded
// beforehand to raw BGRA video, with the encoder settings the movie builder used. What a build
// costs beyond encoding is its time against this floor, measured in the same run.

#include <QMWriteFile.h>

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace bench {

// Processor seconds (user and system) used so far by this process (RUSAGE_SELF) or by its ended
// children (RUSAGE_CHILDREN).
double processorSeconds(int who);

// Runs the ffmpeg program with `arguments` to its end and notes its peak memory in megabytes.
bool runFfmpegMeasured(const QStringList& arguments, double& peakMegabytes);

// The arguments every ffmpeg run of the benchmarks starts with, then `arguments`.
QStringList ffmpegArguments(const QStringList& arguments);

struct EncodeFloorRun {
    double seconds = 0;
    double processorSeconds = 0;
    double peakMegabytes = 0;
    double movieMegabytes = 0;
};

class EncodeFloor {
public:
    // The raw pictures and the floor's movie are kept in `folder`.
    EncodeFloor(QString folder, QSize size, const QMWriteFile::EncoderSettings& settings);
    ~EncodeFloor();

    EncodeFloor(const EncodeFloor&) = delete;
    EncodeFloor& operator=(const EncodeFloor&) = delete;

    // Decodes `movie`, its first `seconds` when positive, into raw pictures.
    bool decodePictures(const QString& movie, double seconds = 0);
    // The number of pictures decoded.
    int64_t frames() const;
    // One timed encode of the decoded pictures; none when the ffmpeg program fails.
    std::optional<EncodeFloorRun> encode() const;

private:
    QString raw() const;
    QString output() const;

    QString folder_;
    QSize size_;
    QMWriteFile::EncoderSettings settings_;
};

} // namespace bench
