// The media check a build makes before it writes: which files are named, and why.
#include "ExportFixture.h"

#include <BuildMediaCheck.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <Localization.h>

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The fixture gives each test real files in a temporary folder that goes with it. Photos come from
// Qt's own JPEG writer; movies and sounds come from an ffmpeg program started by name, so it has
// to be on the search path.
class BuildMediaCheckTest : public ExportSettingsTest {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        // The file object closes at the return, which flushes it, so the path handed back names a
        // complete file. Empty bytes give a file of length zero, which some cases need.
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QByteArray jpeg(QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format has to be named, because a buffer has no file suffix from which Qt could
        // choose one.
        EXPECT_TRUE(picture.save(&buffer, "JPG"));
        return bytes;
    }
    QString ffmpeg(const QString& name, const QStringList& arguments)
    {
        const QString path = dir_.filePath(name);
        QProcess process;
        // The output path goes last, and its suffix picks the container. Without -nostdin ffmpeg
        // could wait for keys, and without -y it could stop at an existing file.
        process.start(QStringLiteral("ffmpeg"),
                      QStringList {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments + QStringList {path});
        // The exit code means something only once the process has finished, so the wait of up to
        // 60 s is tested first.
        EXPECT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0) << process.readAllStandardError().toStdString();
        return path;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(BuildMediaCheckTest, PhotosAreDecodedAndDamagedOnesRefused)
{
    const QByteArray good = jpeg(QSize(300, 200));
    // A JPEG header that claims 60000 x 60000 pixels over the data of a small picture.
    QByteArray huge = good;
    // FF C0 opens the baseline frame header of a JPEG. After the two marker bytes come two of
    // length and one of precision, so the height is at +5 and +6 and the width at +7 and +8, high
    // byte first: 0xEA60 is 60000.
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    // A marker that is not found gives -1, and the writes below would then start at byte 4 of the
    // file, so the test stops here.
    ASSERT_GT(frame, 0);
    huge[frame + 5] = char(0xEA);
    huge[frame + 6] = char(0x60);
    huge[frame + 7] = char(0xEA);
    huge[frame + 8] = char(0x60);
    const struct {
        const char* name;
        QByteArray bytes;
        bool usable;
    } cases[] = {
        {"good.jpg", good, true},
        {"other-bytes.jpg", QByteArray(5000, 'x'), false},
        {"empty.jpg", {}, false},
        {"cut-short.jpg", good.left(good.size() / 2), false},
        {"huge.jpg", huge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = BuildMediaCheck::photoProblem(write(QLatin1String(c.name), c.bytes));
        // An empty problem text means that the photo can be used; anything else is the reason
        // against it.
        EXPECT_EQ(problem.isEmpty(), c.usable) << problem.toStdString();
    }
}

TEST_F(BuildMediaCheckTest, MoviesAndSoundsAreOpenedAndRead)
{
    // Half a second at 30 frames a second is 15 frames. Both sides are even numbers because
    // yuv420p halves the colour planes in each direction.
    const QString movie = ffmpeg(QStringLiteral("clip.mp4"),
        {"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30:duration=0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    const QString music = ffmpeg(QStringLiteral("music.wav"), {"-f", "lavfi", "-i", "sine=duration=0.5"});
    const QString photo = write(QStringLiteral("photo.jpg"), jpeg(QSize(64, 48)));
    const QString empty = write(QStringLiteral("empty.mp3"), {});
    const QString noise = write(QStringLiteral("noise.mp4"), QByteArray(20000, 'z'));

    EXPECT_EQ(BuildMediaCheck::movieProblem(movie), QString());
    EXPECT_EQ(BuildMediaCheck::soundProblem(music), QString());
    // The music file is sound media but has no picture, so opening it without an error is not
    // enough for a movie.
    for (const QString& path : {music, empty, noise})
        EXPECT_FALSE(BuildMediaCheck::movieProblem(path).isEmpty()) << path.toStdString();
    // The photo plays the same part here: it can be decoded, but it holds no sound.
    for (const QString& path : {photo, empty, noise})
        EXPECT_FALSE(BuildMediaCheck::soundProblem(path).isEmpty()) << path.toStdString();
}

TEST_F(BuildMediaCheckTest, EveryFileIsCheckedOnceAndTheMessageNamesThemAll)
{
    KDSlideshow slideshow;
    ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(slideshow, dir_.path()));
    // The second call names the same photo.jpg again, so the project has two effect objects over
    // one file.
    ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(slideshow, dir_.path()));
    const QString photo = dir_.filePath(QStringLiteral("photo.jpg"));
    const QString gone = dir_.filePath(QStringLiteral("gone.png"));
    const QString damaged = write(QStringLiteral("damaged.jpg"), QByteArray(100, 'd'));
    const QString silent = write(QStringLiteral("silent.mp3"), {});
    const auto second = slideshow.videoTrack()->quartzObjectAtIndex(1);
    second->setNeedImageCount(2);
    second->addImage(std::make_shared<KDImage>());
    second->imageAtIndex(1)->setPath(gone);
    auto movie = std::make_shared<KDQuartzMovie>();
    // A .jpg is used as a movie on purpose: its kind must follow from its place in the project and
    // not from its suffix.
    movie->setMovieLocation(damaged);
    slideshow.videoTrack()->addMedia(movie);
    slideshow.firstAudioTrack()->addAudio(silent, 5.0);
    slideshow.firstAudioTrack()->addAudio(silent, 5.0);

    const auto media = BuildMediaCheck::mediaOf(slideshow);
    // The project names photo.jpg twice, gone.png once, damaged.jpg once and silent.mp3 twice: six
    // mentions, four files. The list keeps the pictures first, then the movie, then the sound.
    ASSERT_EQ(media.size(), 4U) << "each file once";
    EXPECT_EQ(media[0].path, photo);
    EXPECT_EQ(media[2].kind, UnusableMedia::Kind::Movie);
    EXPECT_EQ(media[3].kind, UnusableMedia::Kind::Sound);

    const std::atomic<bool> goOn {false};
    const auto unusable = BuildMediaCheck::unusable(slideshow, goOn);
    ASSERT_EQ(unusable.size(), 3U);
    EXPECT_EQ(unusable[0].path, gone);
    // The missing flag tells a file that is not on the disk from one that is there but cannot be
    // read, and the message words the two differently.
    EXPECT_TRUE(unusable[0].missing);
    EXPECT_EQ(unusable[1].path, damaged);
    EXPECT_FALSE(unusable[1].missing);
    EXPECT_EQ(unusable[2].path, silent);

    const QString message = BuildMediaCheck::message(unusable);
    EXPECT_TRUE(message.contains(mv::localizedString(QStringLiteral("Lan_MediaNotFound")).arg(gone)));
    EXPECT_TRUE(message.contains(mv::localizedString(QStringLiteral("Lan_MovieUnusable")).arg(damaged)));
    EXPECT_TRUE(message.contains(mv::localizedString(QStringLiteral("Lan_SoundUnusable")).arg(silent)));
    // With a limit of 1 only the first of the three files is named, and the other two are given as
    // a count.
    const QString shortened = BuildMediaCheck::message(unusable, 1);
    EXPECT_FALSE(shortened.contains(damaged));
    EXPECT_TRUE(shortened.contains(mv::localizedString(QStringLiteral("Lan_AndMore")).arg(2)));

    const std::atomic<bool> stop {true};
    // A raised stop flag gives an empty list although three files are unusable, so a caller has to
    // look at the flag before it takes an empty list as a pass.
    EXPECT_TRUE(BuildMediaCheck::unusable(slideshow, stop).empty());
}
