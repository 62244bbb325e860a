/*
 * Builds storyboards photo by photo and movie by movie and checks what the track generates around
 * them under each effect option. The tests cover appending, inserting in the middle, files that
 * cannot be read, fitting to a length and the times at the end. Expected layouts are strings of
 * photo numbers, in which a number repeated on both sides of a bar is a cell shared by neighbours.
 * Durations follow from the 4 s defaults, with half of a transition taken from the clip it
 * touches.
 */
#include "VideoTrackFixture.h"

namespace {

using VideoTrackGenerationTest = VideoTrackTest;

TEST_F(VideoTrackGenerationTest, OptionFiveLaysKenBurnsAndTransitionsBackToBack)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    for (int n = 1; n <= 3; ++n) {
        const int64_t last = track.addImage(photo(n));
        // addImage answers with the index of the last object, which need not be the number of
        // photos: the third photo gives 4.
        EXPECT_EQ(last, track.quartzObjectCount() - 1);
        ASSERT_TRUE(storyboardIsSound(track));
    }
    EXPECT_EQ(names(track), "Ken Burns,Fade,Ken Burns,Fade,Ken Burns");
    EXPECT_EQ(photos(track), "1|1,2|2|2,3|3");
    for (int64_t i = 0; i < 5; ++i) {
        // Five objects of 4 s lie end to end, at 0, 4, 8, 12 and 16.
        EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(i)->trackStart(), 4.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(i)->duration(), 4.0);
    }
    // These compare pointers: a transition holds the same cell as its neighbour, not another cell
    // with the same photo.
    EXPECT_EQ(track.quartzObjectAtIndex(1)->firstImage(), track.quartzObjectAtIndex(0)->firstImage());
    EXPECT_EQ(track.quartzObjectAtIndex(1)->lastImage(), track.quartzObjectAtIndex(2)->firstImage());
    EXPECT_EQ(track.quartzObjectAtIndex(3)->lastImage(), track.quartzObjectAtIndex(4)->firstImage());
    // The five objects show seven cells between them, but shared ones count once.
    EXPECT_EQ(track.imageCellCount(), 3);
}

TEST_F(VideoTrackGenerationTest, OptionThreeFillsAFourPhotoThemePhotoByPhoto)
{
    JYConfig::setEffectOption(3);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addImage(photo(2));
    EXPECT_EQ(photos(track), "1|1,2");
    EXPECT_FALSE(track.quartzObjectAtIndex(1)->hasEnoughImages());
    // The theme takes its full time of 4 photos of 4 s from the start, although it holds only two
    // so far.
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->duration(), 16.0);
    track.addImage(photo(3));
    EXPECT_EQ(photos(track), "1|1,2,3");
    ASSERT_TRUE(storyboardIsSound(track));
    track.addImage(photo(4));
    // The fourth photo completes the theme and also gets a motion of its own, which shares that
    // photo.
    EXPECT_EQ(names(track), "Ken Burns,Album,Ken Burns");
    EXPECT_EQ(photos(track), "1|1,2,3,4|4");
    // 4 s of the first motion and 16 s of the theme come before it.
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(2)->trackStart(), 20.0);
    ASSERT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackGenerationTest, OptionsWithoutEffectsBetweenPhotos)
{
    const struct {
        // No value means that the setting is removed from the preferences, which has to behave
        // like a number without a meaning, such as 12.
        std::optional<uint64_t> option;
        const char* motions;
    } cases[]
        = { { 7, "Ken Burns,Ken Burns,Ken Burns" }, { std::nullopt, "None,None,None" }, { 12, "None,None,None" } };
    for (const auto& c : cases) {
        if (c.option)
            JYConfig::setEffectOption(*c.option);
        else
            JYConfig::setPrefsValue(std::nullopt, "effectOption");
        KDVideoTrack track;
        for (int n = 1; n <= 3; ++n)
            track.addImage(photo(n));
        EXPECT_EQ(names(track), std::string(c.motions));
        EXPECT_EQ(photos(track), "1|2|3");
        EXPECT_TRUE(storyboardIsSound(track));
    }
}

TEST_F(VideoTrackGenerationTest, AnEmptyThemeCategoryNeverStopsTheProgram)
{
    JYConfig::setEffectOption(4);
    BundleFixture::writeFile(fixture_.root() + QStringLiteral("/skin/EffectConfigure.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>Themes</key><dict/><key>Motion</key><dict/></dict></plist>)");
    // The manager has to let go of the catalogue read earlier, or the emptied file would have no
    // effect.
    QuartzManager::releaseAll();
    KDVideoTrack track;
    for (int n = 1; n <= 3; ++n)
        track.addImage(photo(n));
    EXPECT_EQ(names(track), "None,None,None");
    // Option 0 meets the same empty lists; only soundness is asked for here, not a certain layout.
    JYConfig::setEffectOption(0);
    track.addImage(photo(4));
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackGenerationTest, AMovieAfterAMotionIsOverlappedByItsTransition)
{
    JYConfig::setEffectOption(5);
    // A 4 s transition takes 2 s from the clip, so 10 s become 8. From 2.5 s it would leave only
    // 0.5, less than the one second a clip keeps, so the transition shrinks to 2 * (2.5 - 1) = 3
    // and the clip lasts 1.
    const struct {
        const char* movie;
        double clip;
        double transition;
    } cases[] = { { "/movies/clip10.mov", 8, 4 }, { "/movies/clip2.5.mov", 1, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        KDVideoTrack track;
        track.addImage(photo(1));
        // The motion is object 0, the new transition 1 and the clip 2.
        EXPECT_EQ(track.addVideo(QString::fromLatin1(c.movie)), 2);
        EXPECT_EQ(track.quartzObjectAtIndex(1)->needImageCount(), 2);
        const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(2));
        ASSERT_TRUE(movie);
        // The transition ends on the clip's own thumbnail cell, which is why the cell count below
        // is 2 and not 3.
        EXPECT_EQ(track.quartzObjectAtIndex(1)->lastImage(), movie->firstImage());
        EXPECT_DOUBLE_EQ(movie->duration(), c.clip);
        EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->duration(), c.transition);
        // The overlap is half the transition, so the clip really starts that much before its
        // place.
        EXPECT_DOUBLE_EQ(movie->realTrackStart(), movie->trackStart() - c.transition / 2);
        // The sound is the stream index given by the fixture's reader; without subtitle streams
        // the subtitle index is -1.
        EXPECT_EQ(movie->soundIndex(), 1);
        EXPECT_EQ(movie->subtitleIndex(), -1);
        EXPECT_EQ(track.imageCellCount(), 2);
        EXPECT_TRUE(storyboardIsSound(track));
    }
}

TEST_F(VideoTrackGenerationTest, AMovieThatCannotBeMeasuredChangesNothing)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    track.addImage(photo(1));
    // Both ways of adding refuse the file with -1 before any object or cell is made.
    EXPECT_EQ(track.addVideo(QStringLiteral("/movies/broken.mov")), -1);
    EXPECT_EQ(track.insertFile(QStringLiteral("/movies/broken.mov"), 0, 0, true), -1);
    EXPECT_EQ(track.quartzObjectCount(), 1);
    EXPECT_EQ(track.imageCellCount(), 1);
}

TEST_F(VideoTrackGenerationTest, InsertingPhotosAndMovies)
{
    // The index names an object and the offset a place among its cells. In 1|1,2|2, place 1,1 lies
    // between the transition's two photos, so it splits into 1,9 and 9,2 around a motion for 9. In
    // the full theme 1,2,3,4 a photo at 1,1 pushes the last one out: under option 1 a transition
    // 3,4 leads on to it, under option 3 it stands alone. A clip cannot go inside a theme.
    const struct {
        const char* name;
        uint64_t option;
        int photos;
        int64_t index;
        int64_t offset;
        bool movie;
        // The index the track answers with, or -1 when the place or the file is refused.
        int64_t answer;
        const char* layout;
    } cases[] = {
        { "a photo before the first", 5, 2, 0, 0, false, 0, "9|9,1|1|1,2|2" },
        { "a photo named through the motion after a transition", 5, 2, 2, 0, false, 2, "1|1,9|9|9,2|2" },
        { "a photo after a transition's last cell", 5, 2, 1, 1, false, 1, "1|1,9|9|9,2|2" },
        { "a photo after a transition's last cell, transitions off", 7, 1, 0, 0, false, 0, "9|1" },
        { "a photo inside a theme drops its last photo to a transition", 1, 4, 1, 1, false, 1, "1|1,9,2,3|3,4|4" },
        { "a photo inside a theme, transitions off", 3, 4, 1, 2, false, 1, "1|1,2,9,3|4" },
        { "a movie before the first", 5, 2, 0, 0, true, 0, "m:clip10|m:clip10,1|1|1,2|2" },
        { "a movie after a transition's last cell", 5, 2, 1, 1, true, 1, "1|1,m:clip10|m:clip10|m:clip10,2|2" },
        { "a movie inside a theme is refused", 1, 4, 1, 1, true, -1, "1|1,2,3,4|4" },
        { "a place past the storyboard is refused", 5, 2, 3, 0, false, -1, "1|1,2|2" },
        { "an offset past the object is refused", 5, 2, 1, 2, false, -1, "1|1,2|2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JYConfig::setEffectOption(c.option);
        draw_ = c.option == 1 ? 1 : 0; // option 1 draws the theme category first
        KDVideoTrack track;
        for (int n = 1; n <= c.photos; ++n)
            track.addImage(photo(n));
        const int64_t cells = track.imageCellCount();
        const QString file = c.movie ? QStringLiteral("/movies/clip10.mov") : photo(9);
        EXPECT_EQ(track.insertFile(file, c.index, c.offset, c.movie), c.answer);
        EXPECT_EQ(photos(track), std::string(c.layout));
        // One inserted file is one new cell, however many objects come to share it; a refusal
        // leaves the count as it was.
        EXPECT_EQ(track.imageCellCount(), cells + (c.answer < 0 ? 0 : 1));
        EXPECT_TRUE(storyboardIsSound(track));
    }
}

TEST_F(VideoTrackGenerationTest, FittingToALength)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack photosOnly;
    for (int n = 1; n <= 3; ++n)
        photosOnly.addImage(photo(n));
    // Nothing is fixed without a clip, so 40 s are divided evenly: 8 s for each of the five
    // objects.
    photosOnly.synchronizeByDuration(40);
    for (int64_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(photosOnly.quartzObjectAtIndex(i)->duration(), 8);
        EXPECT_DOUBLE_EQ(photosOnly.quartzObjectAtIndex(i)->trackStart(), 8.0 * static_cast<double>(i));
    }

    KDVideoTrack withMovie;
    withMovie.addImage(photo(1));
    withMovie.addVideo("/movies/clip10.mov");
    withMovie.addImage(photo(2));
    // Fixed: the clip (6 s) and both transitions tied to it (8 s); free: the two motions.
    const std::string before = photos(withMovie);
    const double length = withMovie.duration();
    // The fixed parts alone take 6 + 8 = 14 s, which leaves nothing for the motions, so the
    // request is ignored and the length stays 22.
    withMovie.synchronizeByDuration(14);
    EXPECT_DOUBLE_EQ(withMovie.duration(), length);
    // Here 30 - 14 = 16 s are left, 8 for each motion.
    withMovie.synchronizeByDuration(30);
    EXPECT_DOUBLE_EQ(withMovie.duration(), 30);
    EXPECT_DOUBLE_EQ(withMovie.quartzObjectAtIndex(0)->duration(), 8);
    EXPECT_EQ(photos(withMovie), before);
    EXPECT_TRUE(storyboardIsSound(withMovie));
}

TEST_F(VideoTrackGenerationTest, TimesAtTheEndOfTheStoryboard)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addImage(photo(2));
    // A start time that is plainly off shows whether the next calls lay it out again.
    track.quartzObjectAtIndex(1)->setTrackStart(100);
    // An index equal to the count is past the last object, so nothing is updated.
    track.updateTrackStartFromIndex(track.quartzObjectCount());
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->trackStart(), 100);
    track.updateTrackStartFromIndex(1);
    // Starting at index 1, the time comes from the object before it: 0 + 4.
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->trackStart(), 4);
    EXPECT_EQ(track.quartzObjectIndexAtTime(11.999), 2);
    // An object covers its start but not its end. The track is 12 s long, so 11.999 is still in
    // the last object and 12 in none.
    EXPECT_EQ(track.quartzObjectIndexAtTime(12), mv::kNotFound);
}

} // namespace
