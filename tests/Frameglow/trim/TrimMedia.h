#pragma once
// Small media for the trim editors' tests: a 10 s movie with two sound streams and one subtitle
// stream, a 4 s movie without sound, and a 60 s silent sound file. They are made once in the
// test's working folder and shared by the test processes (each writes under a name of its own and
// renames, so processes running side by side never read a half-written file).

#include <SilentWave.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace trimmedia {

inline QDir folder()
{
    QDir dir(QDir::current().filePath(QStringLiteral("trim-media")));
    dir.mkpath(QStringLiteral("."));
    return dir;
}

inline QString partName(const QString& name)
{
    return QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
}

inline QString makeWithFfmpeg(const QString& name, const QStringList& arguments)
{
    const QString path = folder().filePath(name);
    if (QFile::exists(path))
        return path;
    const QString part = folder().filePath(partName(name));
    QProcess ffmpeg;
    QStringList all {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    all << arguments << part;
    ffmpeg.start(QStringLiteral("ffmpeg"), all);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().constData();
    if (!QFile::exists(path))
        QFile::rename(part, path);
    QFile::remove(part);
    return path;
}

// 10 s, 160x120 at 25 frames a second; sound streams "eng" and "fra"; one subtitle stream.
inline QString movieWithStreams()
{
    if (QFile::exists(folder().filePath(QStringLiteral("streams.mkv"))))
        return folder().filePath(QStringLiteral("streams.mkv"));
    const QString cues = folder().filePath(partName(QStringLiteral("cues.srt")));
    {
        QFile file(cues);
        if (file.open(QIODevice::WriteOnly))
            file.write("1\n00:00:01,000 --> 00:00:03,000\nHello\n\n");
    }
    const QString movie = makeWithFfmpeg(QStringLiteral("streams.mkv"),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=10", "-f", "lavfi", "-i", "sine=frequency=660:duration=10", "-i", cues,
         "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-c:v", "libx264", "-preset", "ultrafast",
         "-g", "5", "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0", "language=eng",
         "-metadata:s:a:1", "language=fra"});
    QFile::remove(cues);
    return movie;
}

// 4 s of pictures only.
inline QString silentMovie()
{
    return makeWithFfmpeg(QStringLiteral("silent.mkv"),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-c:v", "libx264", "-preset", "ultrafast",
         "-g", "5", "-pix_fmt", "yuv420p"});
}

inline QString silentSound60()
{
    const QString path = folder().filePath(QStringLiteral("silence60.wav"));
    if (!QFile::exists(path)) {
        const QString part = folder().filePath(partName(QStringLiteral("silence60.wav")));
        EXPECT_TRUE(writeSilentWave(part, 60));
        if (!QFile::exists(path))
            QFile::rename(part, path);
        QFile::remove(part);
    }
    return path;
}

} // namespace trimmedia
