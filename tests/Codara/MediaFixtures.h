#pragma once
// Media files made by the tests themselves in a temporary folder: movies from our writer, and
// from the ffmpeg program the formats the writer does not make.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace fixtures {

// Runs the ffmpeg program quietly; false (with its output printed) when it fails.
bool runFfmpeg(const QStringList& arguments);

// A BGRA picture whose colour tells the frame number, with a bar that moves.
std::vector<uint8_t> testPicture(int width, int height, int frameNumber);

// A movie from our writer: `frames` pictures at 29.97 frames per second and a 440 Hz tone
// of the same length, 48 kHz stereo.
bool writeMovie(const QString& path, int width, int height, int frames, const QString& container = "mov");

// A copy of a movie whose picture stream carries a display matrix that turns it `clockwise`
// degrees, as a phone writes a movie shot upright.
bool remuxTurned(const QString& from, const QString& to, int clockwise);

// Writes bytes to a file; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

// A JPEG of `size` with a colour gradient, made by Qt.
QByteArray jpegPhoto(int width, int height);

// A small folder of fixtures, made once per test program.
class Library {
public:
    static Library& shared();

    QString path(const QString& name) const { return dir_.filePath(name); }

    // 3 s, 320x240 at 25 frames/s from 0, two PCM sound streams (English "Main", German), a subtitle
    // stream with cues at 0.5-1.5 s and 2.0-2.5 s.
    QString movieWithSubtitles();
    // 2 s of MP3 (44.1 kHz mono tone) with a cover picture.
    QString mp3WithCover();
    // 1 s of silence, then 1 s of full-scale square wave; 44.1 kHz mono.
    QString silenceThenLoud();
    // A SubRip file with one cue from 1.0 to 2.0 s.
    QString srtFile();

private:
    Library() = default;
    QString make(const QString& name, const QStringList& arguments);

    QTemporaryDir dir_;
};

} // namespace fixtures
