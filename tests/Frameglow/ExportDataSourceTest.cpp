/*
 * Checks how a slideshow is turned into the composers, sounds and titles that a movie builder asks
 * for by index. The fixture fills one ten-second project with two photo effects, a movie clip, two
 * sound tracks and a title, and the data source is asked about it through a small catalogue made
 * of lambdas. The tests then follow the timing rules: a photo shared by neighbouring effects
 * becomes one longer object, and sounds are cut where the picture ends. Nothing is read from disk,
 * so the media paths are only text to be carried through.
 */
#include <ExportDataSource.h>

#include <GFAudio.h>
#include <GFImage.h>
#include <GFSubtitleComposer.h>
#include <GFVideoComposer.h>
#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <KDTitle.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The values fill the catalogue in its declared order, so the lambdas can't be swapped freely. Any
// name gets a path, and "Cross Fade" is the one name that needs two images.
ExportDataSource::Catalogue fixtureCatalogue()
{
    return {
        [](const QString& name) { return QStringLiteral("/skin/%1.qtz").arg(name); },
        [](const QString& name) { return name == QStringLiteral("Ken Burns"); },
        [](const QString& name) { return name == QStringLiteral("Cross Fade") ? 2 : 1; },
        QStringLiteral("Ken Burns"),
    };
}

KDImagePtr cell(const QString& path)
{
    auto image = std::make_shared<KDImage>();
    image->setPath(path);
    // A crop unlike a new cell's, so that the comparison in the composer test shows it was really
    // carried over.
    image->setCropRectWithNoObserver(QRectF(0.1, 0.2, 0.5, 0.5));
    return image;
}

KDQuartzObjectPtr effect(const QString& name, double start, double duration, std::vector<KDImagePtr> cells)
{
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(name);
    // Must come before the move of `cells` below, which may leave the vector empty.
    object->setNeedImageCount(static_cast<qint64>(cells.size()));
    object->setTrackStart(start);
    object->setDuration(duration);
    object->setImages(std::move(cells));
    return object;
}

// The start and stop are positions within the sound file, so the clip's length on the track is
// their difference. A clip at 8 that plays 2..7 lasts 5 s and would end at 13.
KDAudioPtr sound(const QString& file, double trackStart, double soundStart, double soundStop)
{
    auto clip = std::make_shared<KDAudio>();
    clip->setFile(file);
    clip->setTrackStart(trackStart);
    clip->setSoundStart(soundStart);
    clip->setSoundStop(soundStop);
    clip->setVolume(200);
    return clip;
}

// Photo 1 in motion (0..4), a crossfade from photo 1 to photo 2 (4..8), a movie clip (8..10);
// two sound tracks; one title.
class ExportDataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto track = slideshow_->videoTrack();
        photo1_ = cell(QStringLiteral("/photos/one.jpg"));
        photo2_ = cell(QStringLiteral("/photos/two.jpg"));
        track->addMedia(effect(QStringLiteral("Ken Burns"), 0, 4, {photo1_}));
        // The very same cell as in the motion before it, not a copy with an equal path; this is
        // the boundary photo the composer test looks for.
        track->addMedia(effect(QStringLiteral("Cross Fade"), 4, 4, {photo1_, photo2_}));
        auto movie = std::make_shared<KDQuartzMovie>();
        movie->setQuartzName(QStringLiteral("Movie"));
        movie->setNeedImageCount(1);
        movie->setTrackStart(8);
        movie->setDuration(2);
        movie->setMovieLocation(QStringLiteral("/movies/clip.mp4"));
        // The trimmed part, 1..3, is 2 s long and so matches the duration set above. The same two
        // values come back as the start and stop of the movie's sound.
        movie->setTrimStart(1);
        movie->setTrimStop(3);
        movie->setRealTrackStart(8);
        movie->setVolume(128);
        // Differs from the -1 that a plain sound clip reports, so the audio test can tell that the
        // clip's own choice was passed on.
        movie->setSoundIndex(2);
        movie->setRotation(90);
        movie->setImages({cell(QStringLiteral("/movies/clip.png"))});
        track->addMedia(movie);

        // Adds the track that index 1 below fills. With the movie's sound this makes the three
        // audio tracks the test counts.
        slideshow_->addSoundTrack();
        const auto music = slideshow_->audioTrackAtIndex(0);
        music->addMedia(sound(QStringLiteral("/music/a.mp3"), 0, 0, 9));   // ends at 9: keeps its stop
        music->addMedia(sound(QStringLiteral("/music/b.mp3"), 8, 2, 7));   // 8..13: cut at 10
        slideshow_->audioTrackAtIndex(1)->addMedia(sound(QStringLiteral("/music/c.mp3"), 10, 0, 3)); // at the end

        auto title = std::make_shared<KDTitle>();
        title->setTrackStart(1);
        title->setDuration(3);
        title->setTextArray({QStringLiteral("Summer"), QStringLiteral("2026")});
        title->setFontName(QStringLiteral("DejaVu Sans"));
        title->setFontSize(48);
        title->setQuartzName(QStringLiteral("Centered"));
        title->setPosition(QPointF(0, -0.5));
        slideshow_->titleTrackAtIndex(0)->addMedia(title);
    }

    std::shared_ptr<KDSlideshow> slideshow_ = std::make_shared<KDSlideshow>();
    KDImagePtr photo1_;
    KDImagePtr photo2_;
    // Built from `slideshow_`, so it must be declared after it. The project is still empty at this
    // moment and SetUp fills it later, so the tests rely on the source reading the project when it
    // is asked.
    ExportDataSource source_ {slideshow_, fixtureCatalogue()};
};

} // namespace

// Follows one photo across the boundary between two effects: both composers must hold the same
// object, compared by pointer, with a time span that covers its use in both.
TEST_F(ExportDataSourceTest, ComposersShareTheBoundaryPhotoInOneLengthenedObject)
{
    ASSERT_EQ(source_.renderComposerCountOfVideoTrack(), 3);
    const auto motion = source_.renderVideoComposerAtIndex(0);
    const auto fade = source_.renderVideoComposerAtIndex(1);
    const auto movie = source_.renderVideoComposerAtIndex(2);

    EXPECT_EQ(motion->qtzType(), GFVideoComposer::kOnePhotoType);
    EXPECT_EQ(fade->qtzType(), GFVideoComposer::kSeveralPhotosType);
    EXPECT_EQ(fade->actualNeedImageCount(), 2);
    ASSERT_EQ(fade->countOfImageObject(), 2);
    // The crossfade's first object is the motion's, lengthened by the crossfade's share.
    EXPECT_EQ(fade->imageObjectAtIndex(0), motion->lastObject());
    EXPECT_DOUBLE_EQ(fade->imageObjectAtIndex(0)->trackStart(), 0.0);
    // The crossfade's 4 s are split between its two photos, 2 s each. The first photo's object
    // grows from 4 to 4 + 2 = 6 s, and the second photo takes the remaining 6..8.
    EXPECT_DOUBLE_EQ(fade->imageObjectAtIndex(0)->duration(), 6.0);
    EXPECT_DOUBLE_EQ(fade->imageObjectAtIndex(1)->trackStart(), 6.0);
    EXPECT_DOUBLE_EQ(fade->imageObjectAtIndex(1)->duration(), 2.0);
    const auto second = std::dynamic_pointer_cast<GFImage>(fade->imageObjectAtIndex(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path(), photo2_->path());
    EXPECT_EQ(second->cropRect(), photo2_->cropRect());

    EXPECT_EQ(movie->qtzType(), GFVideoComposer::kMovieType);
    EXPECT_EQ(movie->movieLocation(), QStringLiteral("/movies/clip.mp4"));
    EXPECT_FLOAT_EQ(movie->rotation(), 90.0f);
    // The clip's picture is a different cell from the crossfade's last photo, so nothing is shared
    // across this boundary.
    EXPECT_NE(movie->imageObjectAtIndex(0), fade->lastObject());
}

TEST_F(ExportDataSourceTest, SoundTracksEndWithThePictureAndTheMovieSoundComesLast)
{
    // Two tracks from the project and one more, at index 2, for the sound of movie clips.
    ASSERT_EQ(source_.renderCountOfAudioTracks(), 3);
    EXPECT_EQ(source_.renderAudioCountOfAudioTrack(0), 2);
    // The movie sound track has one place for each of the three composers, not one for each movie.
    // A place whose composer is a photo effect therefore answers null, as checked below. A track
    // index out of range counts as 0.
    EXPECT_EQ(source_.renderAudioCountOfAudioTrack(2), 3);
    EXPECT_EQ(source_.renderAudioCountOfAudioTrack(7), 0);

    // The clip's index comes first and the track's second, so (1, 0) below is the second clip of
    // the first track.
    const auto whole = source_.renderAudioAtIndex(0, 0);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->stop_time(), 9.0);
    const auto cut = source_.renderAudioAtIndex(1, 0);
    ASSERT_TRUE(cut);
    EXPECT_DOUBLE_EQ(cut->start_time(), 2.0);
    // The clip starts at 8 and the picture ends at 10, which leaves 2 s. Counted from its start
    // position of 2 in the file, the stop becomes 4 instead of 7.
    EXPECT_DOUBLE_EQ(cut->stop_time(), 4.0);
    EXPECT_DOUBLE_EQ(cut->trackStart(), 8.0);
    EXPECT_EQ(cut->soundIndex(), -1);
    EXPECT_FALSE(cut->isVideo());
    EXPECT_EQ(source_.renderAudioAtIndex(0, 1), nullptr); // starts where the picture ends

    EXPECT_EQ(source_.renderAudioAtIndex(0, 2), nullptr); // a photo motion has no sound
    const auto movieSound = source_.renderAudioAtIndex(2, 2);
    ASSERT_TRUE(movieSound);
    EXPECT_EQ(movieSound->path(), QStringLiteral("/movies/clip.mp4"));
    // Start and stop are the clip's trim values, so the sound covers the same part of the file as
    // the picture.
    EXPECT_DOUBLE_EQ(movieSound->start_time(), 1.0);
    EXPECT_DOUBLE_EQ(movieSound->stop_time(), 3.0);
    EXPECT_EQ(movieSound->soundIndex(), 2);
    EXPECT_TRUE(movieSound->isVideo());
}

// Titles keep their text, font size, composition name and position on the way through, and an
// index out of range gives 0 or null. The catalogue questions are answered by the fixture's
// lambdas.
TEST_F(ExportDataSourceTest, TitlesAndCatalogueQuestions)
{
    ASSERT_EQ(source_.renderCountOfTitleTracks(), 1);
    ASSERT_EQ(source_.renderTitleCountOfTitleTrack(0), 1);
    EXPECT_EQ(source_.renderTitleCountOfTitleTrack(3), 0);
    const auto title = source_.renderTitleAtIndex(0, 0);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->texts(), (QStringList {QStringLiteral("Summer"), QStringLiteral("2026")}));
    EXPECT_EQ(title->fontSize(), 48u);
    EXPECT_EQ(title->quartzName(), QStringLiteral("Centered"));
    EXPECT_EQ(title->position(), QPointF(0, -0.5));
    EXPECT_EQ(source_.renderTitleAtIndex(5, 0), nullptr);

    EXPECT_TRUE(source_.renderComposerIsKenburns(QStringLiteral("Ken Burns")));
    EXPECT_FALSE(source_.renderComposerIsKenburns(QStringLiteral("Cross Fade")));
    EXPECT_EQ(source_.renderActualNeedImageCountOfTransition(QStringLiteral("Cross Fade")), 2);
    EXPECT_EQ(source_.renderPathForComposer(QStringLiteral("Banner")), QStringLiteral("/skin/Banner.qtz"));
}
