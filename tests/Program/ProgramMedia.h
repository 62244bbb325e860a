#pragma once
// The media a user brings to the program, made in the test's own folders, and what the ffmpeg
// programs tell of a built movie.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace hands {

// Runs a program of the ffmpeg package with an argument vector; false when it fails.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// A photo of one dark, saturated colour (no white in it), as a JPEG; false when not written.
bool writePhoto(const QString& path, QSize size, QColor colour);
// `count` photos of mixed shapes and sizes into the folder, named "<stem>NN.jpg"; the first of
// them 6000x4000 when `withLarge`.
QStringList writePhotos(const QString& folder, const QString& stem, int count, bool withLarge, int firstHue = 0);
// A movie clip with a picture and a sound track, made with ffmpeg.
QString writeClip(const QString& path, double seconds);
// A piece of music, made with ffmpeg.
QString writeMusic(const QString& path, double seconds);

struct MovieFacts {
    int width = 0;
    int height = 0;
    QString frameRate;        // as ffprobe writes it: "30000/1001"
    qint64 frames = 0;        // decoded video frames
    double videoSeconds = 0;  // the video stream's duration
    double audioSeconds = 0;  // the audio stream's duration; 0 without sound
};
std::optional<MovieFacts> probeMovie(const QString& path);
// One decoded frame at a time of the movie, as an RGB picture.
QImage movieFrame(const QString& path, double seconds);
// Pixels brighter than `level` in all three channels, outside the rectangle left out.
qint64 brightPixels(const QImage& picture, int level, const QRect& leftOut = {});

} // namespace hands
