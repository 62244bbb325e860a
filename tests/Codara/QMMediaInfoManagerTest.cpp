/*
 * Checks what QMMediaInfoManager reports about shared fixture files: length in microseconds, size,
 * stream numbers and names, and a thumbnail. The other half is about refusal: missing, damaged or
 * endless files, names with a protocol prefix and lists that name other files must not open. An
 * object made for an unreadable path must still answer its getters, with no streams, no positive
 * length and a null picture.
 */
#include "MediaFixtures.h"

#include <QMMediaInfoManager.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

using fixtures::Library;

TEST(QMMediaInfoManagerTest, MovieTellsLengthSizeAndStreamsWithTheDefaultFirst)
{
    const auto info = QMMediaInfoManager::mediaInfoManagerForFile(Library::shared().movieWithSubtitles());
    EXPECT_NEAR(info->duration(), 3000000, 40000); // within one frame at 25 frames/s
    EXPECT_TRUE(info->hasVideo());
    EXPECT_TRUE(info->hasAudio());
    EXPECT_EQ(info->width(), 320);
    EXPECT_EQ(info->height(), 240);
    EXPECT_EQ(info->audioStreamIndexs(), (QList<int> {1, 2}));
    // The names show three cases: title with language in brackets, language alone, and for the
    // untitled subtitle stream a numbered name.
    EXPECT_EQ(info->audioStreamNames(), (QStringList {"Main (eng)", "ger"}));
    EXPECT_EQ(info->subtitleStreamIndexs(), (QList<int> {3}));
    EXPECT_EQ(info->subtitles(), (QStringList {"Subtitle 1"}));
    const QImage thumbnail = info->thumbnailImage();
    EXPECT_EQ(thumbnail.size(), QSize(320, 240));
    EXPECT_TRUE(QMMediaInfoManager::canOpenFile(Library::shared().movieWithSubtitles()));
}

TEST(QMMediaInfoManagerTest, CoverPictureOfAnMp3IsNoVideoButItsThumbnail)
{
    const QMMediaInfoManager info(Library::shared().mp3WithCover());
    EXPECT_FALSE(info.hasVideo());
    EXPECT_TRUE(info.hasAudio());
    EXPECT_EQ(info.width(), 0);
    // An MP3 frame holds 1152 samples, about 26 ms at 44100 Hz, so the length can be off by a
    // frame or two.
    EXPECT_NEAR(info.duration(), 2000000, 60000);
    EXPECT_TRUE(info.subtitleStreamIndexs().isEmpty());
    EXPECT_TRUE(info.subtitles().isEmpty());
    EXPECT_EQ(info.audioStreamIndexs().size(), 1);
    const QImage cover = info.thumbnailImage();
    ASSERT_EQ(cover.size(), QSize(64, 64));
    // JPEG is lossy, so the middle of the red cover is tested against limits and not for pure red.
    EXPECT_GT(qRed(cover.pixel(32, 32)), 200);
    EXPECT_LT(qGreen(cover.pixel(32, 32)), 60);
}

TEST(QMMediaInfoManagerTest, UnreadablePathsAreRefused)
{
    const QString movie = Library::shared().movieWithSubtitles();
    const QString garbage = Library::shared().path(QStringLiteral("garbage.mp4"));
    const QString empty = Library::shared().path(QStringLiteral("empty.mov"));
    const QString truncated = Library::shared().path(QStringLiteral("truncated.mkv"));
    {
        // The inner scope closes the files, which writes out buffered bytes before anything reads
        // them.
        QFile out(garbage);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A fixed formula instead of random numbers gives the same junk, with values from 0 to
        // 250, in every run.
        for (int i = 0; i < 4096; ++i)
            out.putChar(static_cast<char>((i * 7919) % 251));
        // Opening for writing creates the file, and the temporary closes it at once with nothing
        // in it.
        QFile(empty).open(QIODevice::WriteOnly);
        QFile source(movie);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // The first 200 bytes keep the beginning of a real movie but break off long before its
        // media.
        cut.write(source.read(200));
    }
    // The prefixed names point at a movie that exists, so their refusal comes from the form of the
    // name. An ordinary FFmpeg open could take them as protocols.
    const QString paths[] = {
        Library::shared().path(QStringLiteral("missing.mov")),
        garbage,
        empty,
        truncated,
        Library::shared().path(QString()), // the folder
        QStringLiteral("/dev/zero"),
        QStringLiteral("concat:") + movie + QStringLiteral("|") + movie,
        QStringLiteral("file:") + movie,
        QStringLiteral("http://127.0.0.1:9/movie.mp4"),
        QString(),
    };
    for (const QString& path : paths) {
        EXPECT_FALSE(QMMediaInfoManager::canOpenFile(path)) << path.toStdString();
        const QMMediaInfoManager info(path);
        EXPECT_LE(info.duration(), 0) << path.toStdString();
        EXPECT_FALSE(info.hasVideo() || info.hasAudio()) << path.toStdString();
        EXPECT_TRUE(info.thumbnailImage().isNull());
    }
}

TEST(QMMediaInfoManagerTest, PlaylistsThatNameOtherFilesAreRefused)
{
    const QString movie = Library::shared().movieWithSubtitles();
    const QString concatList = Library::shared().path(QStringLiteral("list.ffconcat"));
    const QString playlist = Library::shared().path(QStringLiteral("list.m3u8"));
    {
        QFile out(concatList);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The movie is named by its full path and can be read by itself, so a list that followed
        // the name would open.
        out.write(("ffconcat version 1.0\nfile '" + movie + "'\n").toUtf8());
        QFile hls(playlist);
        ASSERT_TRUE(hls.open(QIODevice::WriteOnly));
        hls.write(("#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\n" + movie + "\n#EXT-X-ENDLIST\n").toUtf8());
    }
    EXPECT_FALSE(QMMediaInfoManager::canOpenFile(concatList));
    EXPECT_FALSE(QMMediaInfoManager::canOpenFile(playlist));
}

} // namespace
