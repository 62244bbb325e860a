/*
 * Edits storyboards cell by cell, deleting, moving and shifting photos and movie thumbnails, and
 * checks what each object holds afterwards. photos() writes a storyboard as text, with bars
 * between objects and commas between cells, so "1|1,3" shows photo 1 shared by two neighbours. A
 * move takes two steps: moveImages() passes cells through the objects, then
 * modifyMoviePositionAfterMoving() brings the movie clips to where their thumbnails went. The
 * effect option must be set before photos are added, since it decides which objects they bring,
 * and the expected texts depend on it.
 */
#include "VideoTrackFixture.h"

#include <limits>
#include <set>

namespace {

using VideoTrackCellsTest = VideoTrackTest;

// The set goes by address, so a cell shared by two or three neighbours is entered once.
std::set<const KDImage*> cellsOf(const KDVideoTrack& track)
{
    std::set<const KDImage*> cells;
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
        for (const auto& cell : track.quartzObjectAtIndex(i)->images())
            cells.insert(cell.get());
    }
    return cells;
}

// Each place is entered twice, as an object index and as an offset under that index. Several
// offsets in one object gather in one entry.
KDMoveSelection select(std::initializer_list<std::pair<int64_t, int64_t>> places)
{
    KDMoveSelection selection;
    for (const auto& [index, offset] : places) {
        selection.quartzIndexes.insert(index);
        selection.imageIndexes[index].insert(offset);
    }
    return selection;
}

TEST_F(VideoTrackCellsTest, DeletingTheFirstAndTheLastPhotoOfATransition)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack first;
    first.addImage(photo(1));
    first.addImage(photo(2));
    // The two photos make 1|1,2|2, so photo 1 is in the first object and in the transition.
    // Deleting it takes both away, and what is left must move up to start at 0.
    first.deleteImageAtIndex(0, 0);
    EXPECT_EQ(photos(first), "2");
    EXPECT_DOUBLE_EQ(first.quartzObjectAtIndex(0)->trackStart(), 0);
    EXPECT_EQ(first.imageCellCount(), 1);

    KDVideoTrack last;
    last.addImage(photo(1));
    last.addImage(photo(2));
    // Photo 2 is named here by its place in the transition; the same cell is also offset 0 of
    // object 2, which has to lose it as well.
    last.deleteImageAtIndex(1, 1);
    EXPECT_EQ(photos(last), "1");
    EXPECT_EQ(last.imageCellCount(), 1);
}

TEST_F(VideoTrackCellsTest, DeletingAMiddlePhotoOfAThemeThatEndsTheStoryboard)
{
    JYConfig::setEffectOption(3);
    KDVideoTrack track;
    for (int n = 1; n <= 3; ++n)
        track.addImage(photo(n));
    // Photo 2 leaves from inside object 1 and photo 3 closes up to offset 1. The first cell stays
    // shared with object 0.
    track.deleteImageAtIndex(1, 1);
    EXPECT_EQ(photos(track), "1|1,3");
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackCellsTest, DeletingATransitionsFirstPhotoGivesTheMovieItsTimeBack)
{
    KDVideoTrack track;
    auto movie = track.newMovie(QStringLiteral("/movies/clip10.mov"), 0);
    auto transition = track.newTransAtTrackStart(0);
    transition->addImage(KDImage::imageFromFile(photo(1)));
    // The transition is built by hand: photo 1 and then the movie's own thumbnail cell. Sharing
    // that cell joins the two, and connecting them takes the overlap out of the movie's own time:
    // of 10 seconds, 8 remain.
    movie->connectLeftObject(*transition);
    transition->addImage(movie->firstImage());
    track.addQuartzObject(transition);
    track.addQuartzObject(movie);
    ASSERT_DOUBLE_EQ(movie->duration(), 8);
    ASSERT_TRUE(storyboardIsSound(track));

    // The transition goes with its photo, so nothing overlaps the clip any more: it gets its 2
    // seconds back, its picture starts with the clip itself, and it moves up to 0.
    track.deleteImageAtIndex(0, 0);
    ASSERT_EQ(track.quartzObjectCount(), 1);
    EXPECT_EQ(track.quartzObjectAtIndex(0), movie);
    EXPECT_DOUBLE_EQ(movie->duration(), 10);
    EXPECT_DOUBLE_EQ(movie->realTrackStart(), movie->trackStart());
    EXPECT_DOUBLE_EQ(movie->trackStart(), 0);
}

// Every photo of storyboards made with each option, movies among them, deleted in turn through
// the object that first shows it: exactly that photo leaves, and the storyboard stays sound.
TEST_F(VideoTrackCellsTest, DeletingAnyPhotoRemovesExactlyThatPhoto)
{
    for (const uint64_t option : { 0, 1, 3, 5, 7 }) {
        for (const bool movies : { false, true }) {
            JYConfig::setEffectOption(option);
            draw_ = 0;
            KDVideoTrack model;
            for (int n = 1; n <= 9; ++n) {
                // Among the numbers 1 to 9 this picks 2 and 6, so the clips have photos on both
                // sides.
                if (movies && n % 4 == 2)
                    model.addVideo(QStringLiteral("/movies/clip%1.mov").arg(n));
                else
                    model.addImage(photo(n));
            }
            ASSERT_TRUE(storyboardIsSound(model));
            for (int64_t i = 0; i < model.quartzObjectCount(); ++i) {
                for (int64_t k = 0; k < model.quartzObjectAtIndex(i)->imageCount(); ++k) {
                    // This cell was already deleted as the last one of the previous object;
                    // skipping it here tries each cell once.
                    if (k == 0 && model.hasSameImageWithPrevQuartzObjectAtIndex(i))
                        continue;
                    // Each deletion works on a new copy, so the model keeps its objects and the
                    // loop's indexes and the later count comparison stay valid.
                    auto track = std::static_pointer_cast<KDVideoTrack>(model.copy());
                    const KDImage* gone = track->quartzObjectAtIndex(i)->imageAtIndex(k).get();
                    auto expected = cellsOf(*track);
                    // Comparing whole sets catches both a cell that stayed behind somewhere and
                    // another one lost along with it.
                    expected.erase(gone);
                    track->deleteImageAtIndex(i, k);
                    SCOPED_TRACE(testing::Message()
                        << "option " << option << " movies " << movies << " delete " << i << "," << k << "\n"
                        << describeStoryboard(model));
                    EXPECT_TRUE(storyboardIsSound(*track));
                    EXPECT_EQ(cellsOf(*track), expected);
                    // The count drops by exactly one even when several objects held the cell.
                    EXPECT_EQ(track->imageCellCount(), model.imageCellCount() - 1);
                }
            }
        }
    }
}

TEST_F(VideoTrackCellsTest, PlacesThatNameNoCellAreRefused)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addImage(photo(2));
    const std::string before = photos(track);
    // The two photos make three objects with 1, 2 and 1 cells. So 3 is one past the last object,
    // {0, 1} and {1, 2} are one past the last cell of theirs, and the other two are negative.
    for (const auto& [index, offset] :
        std::vector<std::pair<int64_t, int64_t>> { { -1, 0 }, { 3, 0 }, { 0, 1 }, { 1, 2 }, { 2, -1 } })
        track.deleteImageAtIndex(index, offset);
    EXPECT_EQ(photos(track), before);
    EXPECT_EQ(track.imageCellCount(), 2);

    int64_t toIndex = 0;
    int64_t toOffset = 0;
    track.moveImages(select({ { 7, 0 } }), toIndex, toOffset);
    track.moveImages(select({ { 1, 5 } }), toIndex, toOffset);
    // Here the selection is valid and only the destination lies outside; the two moves above had
    // it the other way round.
    toIndex = 9;
    track.moveImages(select({ { 0, 0 } }), toIndex, toOffset);
    track.recursiveRemoveImageAtIndex(0, mv::kNotFound);
    track.recursiveRemoveImageAtIndex(-1, 0);
    EXPECT_EQ(photos(track), before);
}

TEST_F(VideoTrackCellsTest, NoPlaceFromOutsideStopsTheProgram)
{
    JYConfig::setEffectOption(1);
    KDVideoTrack track;
    for (int n = 1; n <= 4; ++n)
        track.addImage(photo(n));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    const std::string before = photos(track);
    const int64_t far = mv::kNotFound;
    // Just below zero, the not-found value, and the smallest 64-bit number, from which even
    // subtracting 1 overflows. The loops below pair each with each.
    const int64_t places[] = { -1, far, std::numeric_limits<int64_t>::min() };
    for (const int64_t a : places) {
        for (const int64_t b : places) {
            EXPECT_EQ(track.insertFile(photo(9), a, b, false), -1);
            EXPECT_EQ(track.insertFile(QStringLiteral("/movies/clip3.mov"), a, b, true), -1);
            track.deleteImageAtIndex(a, b);
            track.recursiveRemoveImageAtIndex(a, b);
            track.applyStyle(QStringLiteral("Album"), a, b, a, b);
            // The range starts at a real cell and only its end is outside. It must be refused as a
            // whole, not applied as far as it goes.
            track.applyStyle(QStringLiteral("Album"), 0, 0, a, b);
            track.insertTransition(QStringLiteral("Fade"), a, b, a, b);
            track.insertMotion(QStringLiteral("ZoomIn"), a, b, a, b);
            track.updateQuartzObjectAtIndex(a, 2);
            track.spinOffQuartzObjectAtIndex(a);
            track.dragQuarztObject(a, b);
            track.dragQuarztObject(0, b);
            int64_t toIndex = a;
            int64_t toOffset = b;
            track.moveImages(select({ { 0, 0 } }), toIndex, toOffset);
            track.moveImages(select({ { a, b } }), toIndex, toOffset);
        }
    }
    EXPECT_EQ(photos(track), before);
    // No move has gone through, so the fix-up has nothing to put back and must leave the
    // storyboard as it is.
    track.modifyMoviePositionAfterMoving();
    EXPECT_EQ(photos(track), before);
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackCellsTest, MovingOnePhotoOverTheNextTwo)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    for (int n = 1; n <= 4; ++n)
        track.addImage(photo(n));
    // The local variable hides the fixture's method of the same name, so the calls need this->.
    const std::string names = this->names(track);
    // The storyboard is 1|1,2|2|2,3|3|3,4|4, where object 5, offset 1 is photo 4. Photo 1 goes in
    // before it, giving the order 2, 3, 1, 4. The objects keep their places and names; only the
    // cells pass through them.
    int64_t toIndex = 5;
    int64_t toOffset = 1;
    track.moveImages(select({ { 0, 0 } }), toIndex, toOffset);
    track.modifyMoviePositionAfterMoving();
    EXPECT_EQ(photos(track), "2|2,3|3|3,1|1|1,4|4");
    EXPECT_EQ(this->names(track), names);
    // The destination is passed by reference and comes back as the moved photo's new place: object
    // 3 holds 3,1, so photo 1 is at offset 1.
    EXPECT_EQ(toIndex, 3);
    EXPECT_EQ(toOffset, 1);
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackCellsTest, AMovieFollowsItsThumbnailAfterAMove)
{
    JYConfig::setEffectOption(7);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addImage(photo(2));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(2));
    movie->setVolume(100);
    int64_t toIndex = 0;
    int64_t toOffset = 0;
    track.moveImages(select({ { 2, 0 } }), toIndex, toOffset);
    EXPECT_EQ(photos(track), "m:clip10|1|2");
    track.modifyMoviePositionAfterMoving();
    // The cell text is the same before and after the fix-up, so it is the names and the cast below
    // that show the movie object itself standing first.
    EXPECT_EQ(names(track), "Movie,Ken Burns,None");
    EXPECT_EQ(photos(track), "m:clip10|1|2");
    const auto moved = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(0));
    ASSERT_TRUE(moved);
    // The volume set before the move shows that the clip's settings came along with it.
    EXPECT_EQ(moved->volume(), 100);
    EXPECT_DOUBLE_EQ(moved->duration(), 10);
    EXPECT_TRUE(storyboardIsSound(track));
}

// Two movies of the same name in different folders swap places: each keeps its own trim and
// volume, since a clip is found again by its own thumbnail cell.
TEST_F(VideoTrackCellsTest, MoviesOfTheSameNameKeepTheirOwnSettings)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    track.addVideo(QStringLiteral("/movies/a/clip10.mov"));
    track.addImage(photo(1));
    track.addVideo(QStringLiteral("/movies/b/clip10.mov"));
    const auto a = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(0));
    // With this option the storyboard is clip, transition, photo, transition, clip, which puts the
    // second clip at index 4.
    const auto b = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(4));
    ASSERT_TRUE(a && b);
    a->setVolume(10);
    a->setTrimStop(9);
    b->setVolume(20);
    b->setTrimStart(1);
    track.spinOffQuartzObjectAtIndex(1); // retimes the clips to their trims
    ASSERT_TRUE(storyboardIsSound(track));

    int64_t toIndex = 0;
    int64_t toOffset = 0;
    // The last object is the second clip; its thumbnail goes to the very front, ahead of the first
    // clip.
    track.moveImages(select({ { track.quartzObjectCount() - 1, 0 } }), toIndex, toOffset);
    track.modifyMoviePositionAfterMoving();
    ASSERT_TRUE(storyboardIsSound(track));
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
        const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(i));
        if (!movie)
            continue;
        // The order has changed, so the clips are told apart by folder and not by index.
        if (movie->movieLocation().contains(QStringLiteral("/a/"))) {
            EXPECT_EQ(movie->volume(), 10);
            EXPECT_EQ(movie->trimStop(), 9);
        } else {
            EXPECT_EQ(movie->volume(), 20);
            EXPECT_EQ(movie->trimStart(), 1);
        }
    }
}

// Shifting a cell out takes the last movie off the storyboard; a movie added before the fix-up
// keeps its place, and the one taken off returns where its thumbnail went.
TEST_F(VideoTrackCellsTest, ShiftingCellsThenFixingUpTheMovies)
{
    JYConfig::setEffectOption(7);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addImage(photo(2));
    track.addVideo(QStringLiteral("/movies/a/clip10.mov"));
    // Photo 1 leaves and the later cells each move one object forward: object 0 gets photo 2 and
    // object 1 the movie's thumbnail. The movie object at the end is left without a cell and goes
    // to the deleted movies.
    track.recursiveRemoveImageAtIndex(0, 0);
    track.setImageCellCount(track.imageCellCount() - 1); // the shift leaves counting to its caller
    EXPECT_EQ(photos(track), "2|m:clip10");
    EXPECT_EQ(track.deletedMovieArray().size(), 1u);
    // At this point object 1 is still no movie, though it holds the first clip's thumbnail. The
    // fix-up has to put that clip back at index 1, ahead of the one added now, and take it off the
    // deleted list.
    track.addVideo(QStringLiteral("/movies/b/clip3.mov"));
    track.modifyMoviePositionAfterMoving();
    EXPECT_EQ(names(track), "Ken Burns,Movie,Movie");
    EXPECT_EQ(photos(track), "2|m:clip10|m:clip3");
    EXPECT_TRUE(track.deletedMovieArray().empty());
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackCellsTest, APhotoNamedLikeAMovieThumbnailIsAPhoto)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    // The case rests on this file name: the path contains words that suggest a movie, but the cell
    // belongs to no clip and must be handled as an ordinary photo.
    track.addImage(QStringLiteral("/photos/holiday_movie_flag_-2000x1500.jpg"));
    track.addImage(photo(1));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    int64_t toIndex = 4;
    int64_t toOffset = 0;
    // Object 4 is the movie, so the oddly named photo lands directly before it, and the fix-up has
    // to tell the two cells apart.
    track.moveImages(select({ { 0, 0 } }), toIndex, toOffset);
    track.modifyMoviePositionAfterMoving();
    EXPECT_TRUE(storyboardIsSound(track));
    track.dragQuarztObject(0, 3);
    track.modifyMoviePositionAfterMoving();
    EXPECT_TRUE(storyboardIsSound(track));
    // Two photos and one thumbnail: moving and dragging rearrange cells but neither add nor lose
    // one.
    EXPECT_EQ(track.imageCellCount(), 3);
}

} // namespace
