#pragma once
// The media a user brings to the program, made in the test's own folders, and what the ffmpeg
// programs tell of a built movie.

#include <QColor>
#include <QList>
#include <QPair>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace hands {

// Runs a program of the ffmpeg package with an argument vector; false when it fails.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// A photo of one saturated colour with a darker band across it, as a JPEG; false when not written.
bool writePhoto(const QString& path, QSize size, QColor colour);
// One photo of each hue, of mixed shapes and sizes, into the folder, named "<stem>NN.jpg"; the
// first of them 6000x4000 when `withLarge`.
QStringList writePhotos(const QString& folder, const QString& stem, const QList<int>& hues, bool withLarge);
// A movie clip with a sound track whose grey pictures show their time: the level of a frame at
// t seconds is clipLevel(t).
QString writeTimeClip(const QString& path, double seconds);
// The grey level (0..255, as decoded to RGB) of the time clip's frame at t seconds, and back.
double clipLevel(double seconds);
double clipSeconds(double level);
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
// Every decoded frame of the movie at `rate` frames a second, small, in order, each with its time.
QList<QPair<double, QImage>> movieFrames(const QString& path, double rate, QSize size);

} // namespace hands
