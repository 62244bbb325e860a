/*
 * Checks movie clips and the services that read movie and photo files. Clips are joined to
 * transitions, which overlap them and so take time from both, and are copied field by field.
 * Thumbnails are followed from the maker through the cache folder to a saved and reopened project.
 * The service tests replace the process-wide readers with fakes, or clear them to reach the real
 * ones, and they count reads to show what is answered from memory.
 */
#include "ModelFixture.h"

#include <KDQuartzMovie.h>
#include <KDSlideshow.h>
#include <KDVideoTrack.h>
#include <ProjectArchive.h>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

class MovieClipTest : public ModelTest {
protected:
    // Makes a clip whose duration equals its trimmed length, the state from which connecting a
    // transition takes time away.
    static KDQuartzMoviePtr clip(double seconds)
    {
        auto clip = std::make_shared<KDQuartzMovie>();
        clip->setQuartzName(QStringLiteral("Movie"));
        clip->setNeedImageCount(1);
        clip->setTrimStart(0);
        clip->setTrimStop(seconds);
        clip->setDuration(seconds);
        return clip;
    }
    // The photo count decides the overlap: each neighbour shares the duration divided by that
    // count.
    static KDQuartzObjectPtr transition(double seconds, qint64 photos = 2)
    {
        auto t = std::make_shared<KDQuartzObject>();
        t->setNeedImageCount(photos);
        t->setDuration(seconds);
        return t;
    }
};

TEST_F(MovieClipTest, FreshClipDefaults)
{
    KDQuartzMovie movie;
    EXPECT_EQ(movie.volume(), 256);
    EXPECT_EQ(movie.subtitleIndex(), -2);
    EXPECT_EQ(movie.soundIndex(), -1);
    EXPECT_EQ(movie.rotation(), 0);
}

TEST_F(MovieClipTest, ConnectingTransitionsOnEitherSide)
{
    struct Case {
        const char* name;
        double clipSeconds;
        double transitionSeconds;
        qint64 photos;
        double clipAfter;
        double transitionAfter;
    };
    // The clip gives up the transition's duration divided by its photo count: 4 / 2 = 2 leaves 8
    // of 10, and 8 / 4 = 2 does the same for four photos. A clip is never left under 1 s. With 2.5
    // s it can give only 1.5, so the transition shrinks to 1.5 * 2 = 3. A clip of 1 s or less has
    // nothing to give, so it ends at 1 and the transition at 0.
    const Case cases[] = {
        { "a 10 s clip loses the share of a 4 s transition", 10, 4, 2, 8, 4 },
        { "a 10 s clip next to a 2.5 s transition", 10, 2.5, 2, 8.75, 2.5 },
        { "a 2.5 s clip keeps 1 s and the transition gives way", 2.5, 4, 2, 1, 3 },
        { "a clip already at 1 s leaves the transition no time", 1, 4, 2, 1, 0 },
        { "a clip below 1 s never gives a negative transition", 0.5, 4, 2, 1, 0 },
        { "a theme of four photos overlaps by a quarter", 10, 8, 4, 8, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto movie = clip(c.clipSeconds);
        auto left = transition(c.transitionSeconds, c.photos);
        // Placed before connecting, because the clip takes its own start from the end of this
        // object.
        left->setTrackStart(3);
        movie->connectLeftObject(*left);
        EXPECT_DOUBLE_EQ(movie->duration(), c.clipAfter);
        EXPECT_DOUBLE_EQ(left->duration(), c.transitionAfter);
        EXPECT_GE(left->duration(), 0);
        EXPECT_DOUBLE_EQ(movie->trackStart(), 3 + c.transitionAfter);
        // The real start reaches back into the transition by the share. In the first case the clip
        // starts at 3 + 4 = 7 and really starts at 7 - 2 = 5.
        EXPECT_DOUBLE_EQ(
            movie->realTrackStart(), movie->trackStart() - c.transitionAfter / static_cast<double>(c.photos));
    }

    auto movie = clip(10);
    auto right = transition(4);
    movie->setTrackStart(1);
    movie->connectRightObject(*right);
    EXPECT_DOUBLE_EQ(movie->duration(), 8);
    // The right side is placed from the clip: start 1 plus the shortened 8 s gives 9.
    EXPECT_DOUBLE_EQ(right->trackStart(), 9);
    // Disconnecting gives the share of 2 s back.
    movie->disConnectRightObject(*right);
    EXPECT_DOUBLE_EQ(movie->duration(), 10);
    // A duration changed in between does not matter: with both sides disconnected, the clip
    // returns to its full 10 s and its real start equals its track start.
    movie->setDuration(3);
    movie->disConnectBothSide();
    EXPECT_DOUBLE_EQ(movie->duration(), 10);
    EXPECT_DOUBLE_EQ(movie->realTrackStart(), movie->trackStart());
}

TEST_F(MovieClipTest, CopiesCarryEveryField)
{
    // Volume, subtitle index and rotation are given values other than the defaults of a fresh
    // clip, so a field that the copy forgets would show.
    auto movie = clip(7);
    movie->setMovieLocation(QStringLiteral("/m/holiday.mov"));
    movie->setVolume(100);
    movie->setMute(true);
    movie->setSubtitleIndex(1);
    movie->setPluginSubtitle(QStringLiteral("/m/holiday.srt"));
    movie->setRotation(90);
    movie->setRealTrackStart(2);
    const auto copy = std::dynamic_pointer_cast<KDQuartzMovie>(movie->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->movieLocation(), movie->movieLocation());
    EXPECT_EQ(copy->volume(), 100);
    EXPECT_TRUE(copy->mute());
    EXPECT_EQ(copy->subtitleIndex(), 1);
    EXPECT_EQ(copy->pluginSubtitle(), movie->pluginSubtitle());
    EXPECT_EQ(copy->rotation(), 90);
    EXPECT_EQ(copy->realTrackStart(), 2);
    EXPECT_EQ(copy->duration(), 7);

    KDQuartzMovie target;
    target.copyFromSource(*movie);
    EXPECT_EQ(target.trimStop(), 7);
    EXPECT_EQ(target.movieLocation(), movie->movieLocation());
}

TEST_F(MovieClipTest, ThumbnailsAreUniquePerMovieAndHoldJpegData)
{
    ModelServices::setMovieThumbnailMaker([](const QString&, QSize) {
        QImage picture(1600, 900, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        return picture;
    });
    // Both movies have the same file name in different folders, so the thumbnail name has to
    // depend on the whole path.
    const QString first = KDQuartzMovie::thumbnailSaveForMovie(QStringLiteral("/a/holiday.mov"));
    const QString second = KDQuartzMovie::thumbnailSaveForMovie(QStringLiteral("/b/holiday.mov"));
    EXPECT_NE(first, second);
    for (const QString& path : { first, second }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("holiday")));
        EXPECT_TRUE(path.endsWith(QStringLiteral("_movie_flag_.jpg")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A JPEG file begins with these three bytes, which tells the real format apart from the
        // file extension.
        EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF")) << "JPEG data, as the name says";
        const QImage read(path);
        // The 1600 x 900 picture is halved, which keeps its proportions.
        EXPECT_EQ(read.size(), QSize(800, 450));
    }
    // The same movie gets the same path again, so a path kept elsewhere stays valid.
    EXPECT_EQ(KDQuartzMovie::thumbnailSaveForMovie(QStringLiteral("/a/holiday.mov")), first);

    // With the fake gone, no picture can be made for this path, yet a file must still exist under
    // the answered name.
    ModelServices::setMovieThumbnailMaker({});
    const QString blank = KDQuartzMovie::thumbnailSaveForMovie(QStringLiteral("/c/unreadable.mov"));
    EXPECT_TRUE(QFileInfo::exists(blank)) << "the path is answered all the same";
    QFile::remove(first);
    QFile::remove(second);
    QFile::remove(blank);
}

TEST_F(MovieClipTest, ThumbnailsAreKeptInThePrivateCacheAndMadeAgainWhenAProjectOpens)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // Must come before the first thumbnail is asked for, so that the files land in the temporary
    // folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    ModelServices::setMovieThumbnailMaker([](const QString&, QSize) {
        QImage picture(16, 9, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        return picture;
    });
    const QString thumbnail = KDQuartzMovie::thumbnailSaveForMovie(QStringLiteral("/a/holiday.mov"));
    EXPECT_TRUE(thumbnail.startsWith(home.path() + QStringLiteral("/montavio/"))) << thumbnail.toStdString();
    // Neither the group nor others may read the folder that holds the thumbnails.
    EXPECT_EQ(QFileInfo(QFileInfo(thumbnail).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // A project saved with the thumbnail, which is gone by the time the project is opened.
    auto slideshow = std::make_shared<KDSlideshow>();
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setQuartzName(QStringLiteral("Movie"));
    movie->setNeedImageCount(1);
    // The location is what allows the thumbnail to be made again after loading. The fake maker
    // ignores the path, so no such movie has to exist.
    movie->setMovieLocation(QStringLiteral("/a/holiday.mov"));
    movie->setTrimStop(5);
    movie->setDuration(5);
    auto cell = std::make_shared<KDImage>();
    cell->setPath(thumbnail);
    movie->addImage(cell);
    slideshow->videoTrack()->addQuartzObject(movie);
    const QString project = home.filePath(QStringLiteral("trip.project"));
    ASSERT_TRUE(ProjectArchive::writeDocumentFile(project, {slideshow}, QStringLiteral("1.0")));
    // Removed only after the project is written, so the saved cell points to a file that no longer
    // exists.
    ASSERT_TRUE(QFile::remove(thumbnail));

    const auto opened = ProjectArchive::readDocumentFile(project);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    const auto reopened = opened.value().front()->videoTrack()->quartzObjectAtIndex(0);
    EXPECT_TRUE(QFileInfo::exists(reopened->firstImage()->path()));
    qputenv("XDG_CACHE_HOME", oldCache);
}

TEST(MovieClipDeathTest, OneImageObjectsAreNoTransitions)
{
    // Runs the dying statement in a newly started process and not in a plain fork, which is
    // unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KDQuartzMovie movie;
    KDQuartzObject motion;
    motion.setNeedImageCount(1);
    // A one-image object is a motion and has no second photo to overlap with. The process must end
    // with a message naming the broken condition.
    EXPECT_DEATH(movie.connectLeftObject(motion), "needImageCount");
}

} // namespace

namespace {

// Without fakes, movie facts come from the codec layer.
TEST(ModelServicesTest, UnreadableMoviesHaveNoFacts)
{
    // These tests do without the fixture, so they clear the readers themselves.
    ModelServices::setMovieInfoReader({});
    ModelServices::setMovieThumbnailMaker({});
    const MovieFileInfo info = ModelServices::movieInfo(QStringLiteral("/no/such/movie.mov"));
    EXPECT_FALSE(info.readable);
    EXPECT_EQ(info.durationSeconds, 0.0);
    EXPECT_TRUE(ModelServices::movieThumbnail(QStringLiteral("/no/such/movie.mov"), {800, 600}).isNull());
}

TEST(ModelServicesTest, SoundOnlyFilesAreNoMovieClips)
{
    ModelServices::setMovieInfoReader([](const QString& path) {
        MovieFileInfo info;
        info.readable = info.hasAudio = true;
        // Both files are readable and have sound; only the picture stream differs, so that alone
        // must decide.
        info.hasVideo = path.endsWith(QLatin1String(".mov"));
        info.durationSeconds = 4;
        return info;
    });
    EXPECT_TRUE(KDVideoTrack::invalidVideo(QStringLiteral("/music/song.mp3")));
    EXPECT_FALSE(KDVideoTrack::invalidVideo(QStringLiteral("/movies/clip.mov")));
    ModelServices::setMovieInfoReader({});
}

// A movie dropped on the timeline is read by the import's worker; the clip made on the main
// thread then finds what it needs without the disk, until the file changes.
TEST(ModelServicesTest, AMovieReadAheadOnAWorkerIsNotReadAgainOnTheMainThreadUntilItsFileChanges)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mov"));
    // The lambda returns nothing because ASSERT_TRUE leaves its function with a plain return.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("first");
    const std::thread::id main = std::this_thread::get_id();
    // Atomic because the fakes run on the worker as well as on the main thread.
    std::atomic<int> reads { 0 };
    std::atomic<int> readsOnMain { 0 };
    const auto count = [&] {
        ++reads;
        if (std::this_thread::get_id() == main)
            ++readsOnMain;
    };
    ModelServices::setMovieInfoReader([&](const QString&) {
        count();
        MovieFileInfo info;
        info.readable = info.hasVideo = true;
        // The duration carries the number of the read that produced it, so a later value shows
        // whether it came from memory or from a new read.
        info.durationSeconds = reads.load();
        return info;
    });
    ModelServices::setMovieThumbnailMaker([&](const QString&, QSize maximum) {
        count();
        // The picture is a hundredth of the asked size, so 400 x 300 gives 4 x 3 and the result
        // tells which request it answers.
        QImage picture(maximum / 100, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        return picture;
    });

    // Joined at once, so both reads, facts and thumbnail, are finished before the main thread
    // asks.
    std::thread([&] { KDVideoTrack::readMovieAhead(path); }).join();
    EXPECT_EQ(reads.load(), 2);
    KDVideoTrack track;
    ASSERT_EQ(track.addVideo(path), 0);
    EXPECT_EQ(readsOnMain.load(), 0);
    // A duration of 1 means that the clip used the worker's first read.
    EXPECT_EQ(track.quartzObjectAtIndex(0)->duration(), 1.0);
    EXPECT_EQ(ModelServices::movieThumbnail(path, KDQuartzMovie::kThumbnailSize).size(), QSize(8, 6));
    EXPECT_EQ(readsOnMain.load(), 0);

    // Another picture size, or a file written since, is read again.
    EXPECT_EQ(ModelServices::movieThumbnail(path, { 400, 300 }).size(), QSize(4, 3));
    EXPECT_EQ(readsOnMain.load(), 1);
    write("second, longer");
    // The fourth read overall: two on the worker, one for the other picture size, and this one
    // because the file changed.
    EXPECT_EQ(ModelServices::movieInfo(path).durationSeconds, 4.0);
    EXPECT_EQ(readsOnMain.load(), 2);

    // The fakes refer to local variables of this test, so they must be gone before it returns.
    ModelServices::setMovieInfoReader({});
    ModelServices::setMovieThumbnailMaker({});
}

// A FIFO named like a photo has no size and does not stall the reader; a header that claims more
// pixels than any read gives is no photo either.
TEST(ModelServicesTest, OnlyRegularFilesOfAReadableSizeArePhotos)
{
    // Brings back the real reader, which a fixture may have replaced.
    ModelServices::setPhotoSizeReader({});
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("x.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading waits for a writer, so the file type has to be checked before the
    // file is opened.
    EXPECT_FALSE(ModelServices::photoSize(fifo).isValid());
    EXPECT_FALSE(ModelServices::photoSize(folder.path()).isValid());

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString small = folder.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(picture.save(small, "JPG"));
    // The untouched picture reads correctly, so the later refusal comes from the changed size
    // alone.
    EXPECT_EQ(ModelServices::photoSize(small), QSize(64, 48));
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray huge = file.readAll();
    // The frame header (SOF0) with 60000 x 60000 pixels.
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // Counted from the marker, height is at byte 5 and width at byte 7, both with the high byte
    // first: 0xEA60 is 60000.
    for (const int at : {5, 7}) {
        huge[frame + at] = char(0xEA);
        huge[frame + at + 1] = char(0x60);
    }
    QFile hugeFile(folder.filePath(QStringLiteral("huge.jpg")));
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(huge);
    // Closing writes out buffered bytes, so the reader sees the whole file.
    hugeFile.close();
    EXPECT_FALSE(ModelServices::photoSize(hugeFile.fileName()).isValid());
}

} // namespace
