// A user's file is read as that one plain file: lists and sequences that name other files are
// refused, so are FIFOs and devices, and junk that only looks like a picture is no movie.
#include "MediaFixtures.h"

#include <MediaSource.h>
#include <QMMediaInfoManager.h>
#include <QMReadFile.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using fixtures::Library;
using fixtures::writeFile;

// Each test gets a new object and so a folder of its own; files written by one test cannot
// influence another.
class MediaSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running without its clip.
        ASSERT_TRUE(dir_.isValid());
        clip_ = dir_.filePath(QStringLiteral("clip.mov"));
        // The content is Matroska although the name ends in .mov. The lists below refer to the
        // copy by this name.
        ASSERT_TRUE(QFile::copy(Library::shared().movieWithSubtitles(), clip_));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    static bool readable(const QString& path)
    {
        QMReadFile reader;
        // True when either class accepts the file, so a false answer means that both refused it.
        return reader.openFile(path) || QMMediaInfoManager::canOpenFile(path);
    }

    QTemporaryDir dir_;
    QString clip_;
};

TEST_F(MediaSourceTest, FilesThatNameOtherFilesOrAddressesAreRefusedWithTheReason)
{
    // Shows first that the clip itself can be read; otherwise the lists could be refused merely
    // because their target is bad.
    ASSERT_TRUE(readable(clip_));
    const QByteArray concat = "ffconcat version 1.0\nfile clip.mov\n";
    const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\n" + clip_.toUtf8() + "\n#EXT-X-ENDLIST\n";
    // The cases run in order in one folder, so list.ffconcat is already there when chain.m3u8
    // names it. The numbered picture holds a real JPEG, which leaves its name as the reason for
    // refusal.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"list.mp4", concat}, // a list under a movie's name
        {"list.ffconcat", concat},
        {"self.ffconcat", "ffconcat version 1.0\nfile self.ffconcat\nfile self.ffconcat\n"},
        {"play.m3u8", playlist},
        {"chain.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\nlist.ffconcat\n#EXT-X-ENDLIST\n"},
        {"manifest.mpd",
         "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
         "mediaPresentationDuration=\"PT3S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">"
         "<Period><AdaptationSet><Representation id=\"1\" bandwidth=\"1000\" mimeType=\"video/mp4\">"
         "<BaseURL>clip.mov</BaseURL></Representation></AdaptationSet></Period></MPD>\n"},
        {"frame%03d.jpg", fixtures::jpegPhoto(64, 48)}, // a numbered picture sequence
        {"stream.sdp", "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n"
                       "a=rtpmap:96 H264/90000\n"},
    };
    for (const auto& test : cases) {
        const QString file = path(QString::fromUtf8(test.name));
        ASSERT_TRUE(writeFile(file, test.content)) << test.name;
        EXPECT_FALSE(readable(file)) << test.name;
        const auto opened = codara::MediaSource::open(file);
        // The error text is looked at only once opening is known to have failed.
        ASSERT_FALSE(opened) << test.name;
        EXPECT_TRUE(opened.error().contains(QLatin1String("refers to other files"))) << opened.error().toStdString();
    }
}

TEST_F(MediaSourceTest, OnlyRegularFilesAreRead)
{
    const QString fifo = path(QStringLiteral("pipe.mov"));
    // Opening a FIFO for reading normally waits for a writer, and none exists here: a reader that
    // opened it before checking its type would hang the test. /dev/zero, in the same list, would
    // never reach an end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& file : {fifo, dir_.path(), QStringLiteral("/dev/null"), QStringLiteral("/dev/zero")}) {
        EXPECT_FALSE(readable(file)) << file.toStdString();
        EXPECT_EQ(codara::MediaSource::open(file).error(), QStringLiteral("not a regular file")) << file.toStdString();
    }
}

TEST_F(MediaSourceTest, ARelativePathStartingWithAColonIsAFileOfTheFolder)
{
    // Qt takes a path that begins with a colon for one of its built-in resources, so this name
    // checks that the file on disk is meant.
    ASSERT_TRUE(QFile::copy(clip_, dir_.path() + QStringLiteral("/:clip.mov")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const bool opened = QMMediaInfoManager::canOpenFile(QStringLiteral(":clip.mov"));
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked.
    QDir::setCurrent(previous);
    EXPECT_TRUE(opened);
}

// A JPEG whose frame header claims another size.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    // FF C0 starts a baseline frame header. Two length bytes and one precision byte follow, so
    // height sits at offsets 5 and 6 and width at 7 and 8, high byte first: 60000 is EA 60.
    // Without the marker the bytes come back unchanged.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    if (frame >= 0) {
        jpeg[frame + 5] = static_cast<char>(height >> 8);
        jpeg[frame + 6] = static_cast<char>(height & 0xFF);
        jpeg[frame + 7] = static_cast<char>(width >> 8);
        jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    }
    return jpeg;
}

TEST_F(MediaSourceTest, JunkAndStillPicturesAreNoMovie)
{
    // The photo is large enough that its first fifth still begins like a JPEG. With a claimed
    // 60000 x 60000, a picture at 4 bytes a pixel would need 14.4 GB.
    const QByteArray photo = fixtures::jpegPhoto(1200, 800);
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"text.jpg", "This is a note, not a photo.\n"},
        {"text.mp4", "This is a note, not a movie.\n"},
        {"truncated.jpg", photo.left(photo.size() / 5)},
        {"huge.jpg", withClaimedSize(photo, 60000, 60000)},
        {"huge.mov", withClaimedSize(photo, 60000, 60000)},
        {"photo.jpg", photo},
    };
    for (const auto& test : cases) {
        const QString file = path(QString::fromUtf8(test.name));
        ASSERT_TRUE(writeFile(file, test.content)) << test.name;
        EXPECT_FALSE(QMMediaInfoManager::canOpenFile(file)) << test.name;
        const QMMediaInfoManager info(file);
        // Either answer alone is tolerated; a picture stream together with a length would make the
        // file pass for a movie.
        EXPECT_FALSE(info.hasVideo() && info.duration() > 0) << test.name;
        QMReadFile reader;
        reader.setDisableAudio(true);
        const uint8_t* frame = nullptr;
        EXPECT_FALSE(reader.openFile(file) && reader.width() == 0) << test.name;
        // The reader may accept such a file, but then it must have a width and deliver a frame; an
        // open that leads to nothing counts as a failure.
        if (reader.openFile(file)) {
            EXPECT_TRUE(reader.getVideoARGBFrame(&frame, nullptr, true)) << test.name;
        }
    }
}

TEST_F(MediaSourceTest, SoundOnlyFilesHaveNoPictures)
{
    for (const QString& file : {Library::shared().mp3WithCover(), Library::shared().silenceThenLoud()}) {
        const QMMediaInfoManager info(file);
        EXPECT_TRUE(info.hasAudio()) << file.toStdString();
        EXPECT_FALSE(info.hasVideo()) << file.toStdString();
        QMReadFile reader;
        reader.setDisableAudio(true);
        // With sound disabled nothing is left to read, and the MP3's cover must not count as a
        // picture stream.
        EXPECT_FALSE(reader.openFile(file)) << file.toStdString();
    }
}

TEST_F(MediaSourceTest, APhotoIsNamedAsAPhoto)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    // A JPEG whose content the probe does not know: its name alone tells a picture.
    QByteArray bare = fixtures::jpegPhoto(64, 48);
    // Makes sure that byte 3 is the second half of the first segment's marker, since the next line
    // changes it from APP0 to APP1.
    ASSERT_TRUE(bare.startsWith("\xFF\xD8\xFF\xE0"));
    bare[3] = char(0xE1);
    for (const auto& [name, content] : {std::pair {"photo.jpg", fixtures::jpegPhoto(64, 48)}, std::pair {"photo.png", png},
                                        std::pair {"camera.jpg", bare}}) {
        const QString file = path(QString::fromLatin1(name));
        ASSERT_TRUE(writeFile(file, content));
        const auto opened = codara::MediaSource::open(file);
        ASSERT_FALSE(opened) << name;
        EXPECT_EQ(opened.error(), QStringLiteral("the file is a photo, not a movie or a sound")) << name;
    }
}

TEST_F(MediaSourceTest, AMovieCutShortIsAsLongAsWhatItStillHolds)
{
    const QString whole = path(QStringLiteral("whole.mp4"));
    // The faststart flag moves the index to the front, so the cut copy keeps an index that still
    // promises 8 s while the end of the media is gone.
    ASSERT_TRUE(fixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=8", "-f", "lavfi", "-i",
        "sine=duration=8", "-c:v", "libx264", "-g", "25", "-c:a", "aac", "-movflags", "+faststart", whole}));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = path(QStringLiteral("cut.mp4"));
    ASSERT_TRUE(writeFile(cut, bytes.left(bytes.size() * 3 / 8)));

    EXPECT_NEAR(QMMediaInfoManager(whole).duration() / 1e6, 8.0, 0.1);
    const QMMediaInfoManager info(cut);
    // Three eighths of the bytes would be 3 s if they were spread evenly over the 8 s. They are
    // not, and the index takes its share, hence the wide limits of 1.5 and 5 s.
    EXPECT_GT(info.duration(), 1'500'000);
    EXPECT_LT(info.duration(), 5'000'000) << "the header's 8 s are no longer there";
}

} // namespace
