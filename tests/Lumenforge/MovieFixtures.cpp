/*
 * Makes the movie and subtitle files in one temporary folder shared by the whole test program, and
 * tells from a picture which frame it is. The colours written by the ffmpeg filter and the
 * arithmetic in frameIndex are two halves of one code and must change together. The folder is
 * deleted with its files when the program ends.
 */
#include "MovieFixtures.h"

#include "ProgramRun.h"

#include <QFile>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace movies {

namespace {

    QTemporaryDir& folder()
    {
        static QTemporaryDir dir;
        return dir;
    }

    void writeText(const QString& path, const char* text)
    {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
    }

} // namespace

QString indexedMovie()
{
    static std::once_flag once;
    const QString movie = folder().filePath(QStringLiteral("indexed.mkv"));
    // The movie is made by the first caller, and others wait for it. A failed run is reported
    // once, and the path is returned all the same.
    std::call_once(once, [&] {
        const QString cues = folder().filePath(QStringLiteral("stream.srt"));
        writeText(cues, "1\n00:00:00,500 --> 00:00:01,000\nStream line\n\n");
        const auto ffmpeg = programrun::run(QStringLiteral("ffmpeg"),
            { "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                "nullsrc=size=320x240:rate=25:duration=2,format=gbrp,geq=r='mod(N\\,25)*10':g='trunc(N/25)*100':b='50'",
                "-i", cues, "-map", "0:v", "-map", "1:s", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-g",
                "5", "-pix_fmt", "yuv420p", "-c:s", "srt", movie },
            120000);
        if (!ffmpeg.succeeded())
            ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.errors.constData();
    });
    return movie;
}

QString indexedMovieCopy()
{
    const QString copy = folder().filePath(QStringLiteral("indexed-copy.mkv"));
    if (!QFile::exists(copy))
        QFile::copy(indexedMovie(), copy);
    return copy;
}

QString srtFile()
{
    const QString file = folder().filePath(QStringLiteral("cue.srt"));
    if (!QFile::exists(file))
        writeText(file, "1\n00:00:01,200 --> 00:00:01,600\nFile line\n\n");
    return file;
}

int frameIndex(const QImage& frame)
{
    if (frame.isNull())
        return -1;
    const QRgb pixel = frame.pixel(8, 8);
    // Rounding to the nearest step absorbs small colour errors: red 52 and green 98 give 5 + 25 x
    // 1 = 30.
    return static_cast<int>(std::lround(qRed(pixel) / 10.0) + 25 * std::lround(qGreen(pixel) / 100.0));
}

QImage bottomBand(const QImage& frame)
{
    return frame.copy(0, frame.height() * 3 / 4, frame.width(), frame.height() / 4);
}

} // namespace movies
