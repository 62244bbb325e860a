/*
 * Edits storyboards in place and compares the result, as short strings of effect names and photo
 * numbers, with the layout expected. Each test sets the effect option before it adds photos,
 * because the option decides what addImage lays down: 5 gives motions joined by transitions, 7
 * motions alone, 3 a theme that fills up photo by photo. Neighbouring objects share the photo
 * where they meet, so most edits have to settle who keeps it. storyboardIsSound then checks the
 * whole track, and drags that can move a movie clip are followed by modifyMoviePositionAfterMoving
 * before that check.
 */
#include "VideoTrackFixture.h"

#include <set>

namespace {

using VideoTrackEffectsTest = VideoTrackTest;

// A storyboard that starts with a transition: T(1,2), Ken Burns(2), T(2,3), Ken Burns(3).
void startWithTransition(KDVideoTrack& track)
{
    const auto photo = [](int n) { return QStringLiteral("/photos/p%1-2000x1500.jpg").arg(n); };
    // With option 5 the two photos become Ken Burns(2), Fade(2,3), Ken Burns(3); the leading
    // transition is then built by hand.
    JYConfig::setEffectOption(5);
    track.addImage(photo(2));
    track.addImage(photo(3));
    track.insertMotion(QStringLiteral("ZoomIn"), 0, 0, 0, 0); // refused: one-photo objects have their motion
    auto first = track.newTransAtTrackStart(0);
    first->addImage(KDImage::imageFromFile(photo(1)));
    // The second cell is the very cell of the first motion, not a new one for the same photo,
    // since neighbours share cells. It has to be fetched before the insertion, while index 0 still
    // names that motion.
    first->addImage(track.firstImageOfQuartzAtIndex(0));
    track.insertObjectInMediasAtIndex(first, 0);
    // Only photo 1 brings a new cell; photo 2's cell is shared and already counted, so the count
    // grows by one, not two.
    track.setImageCellCount(track.imageCellCount() + 1);
    // The insertion at index 0 pushes the other objects later, so the start times are laid out
    // again from there.
    track.updateTrackStartFromIndex(0);
}

TEST_F(VideoTrackEffectsTest, ApplyingATransitionToAllWithoutThemes)
{
    KDVideoTrack track;
    startWithTransition(track);
    ASSERT_EQ(names(track), "Fade,Ken Burns,Fade,Ken Burns");
    track.applyAllEffectsWithQuartzName(QStringLiteral("Wipe"));
    // The opening Fade has no object before it and keeps its effect; only the transition between
    // the two motions changes.
    EXPECT_EQ(names(track), "Fade,Ken Burns,Wipe,Ken Burns");
    track.applyAllEffectsWithQuartzName(QStringLiteral("ZoomIn"));
    // A motion's name goes to the one-photo objects and leaves both transitions alone.
    EXPECT_EQ(names(track), "Fade,ZoomIn,Wipe,ZoomIn");
    // Album is refused because themes are not switched on in this test, and Unknown is not in the
    // catalogue; neither may change anything.
    track.applyAllEffectsWithQuartzName(QStringLiteral("Album"));
    track.applyAllEffectsWithQuartzName(QStringLiteral("Unknown"));
    EXPECT_EQ(names(track), "Fade,ZoomIn,Wipe,ZoomIn");
}

TEST_F(VideoTrackEffectsTest, ApplyingAThemeToAllRebuildsTheStoryboardAroundItsMovieClips)
{
    JYConfig::setEffectOption(5);
    // Without this switch a theme cannot be applied to the whole track, as the test above shows.
    JYConfig::setExistThemes(true);
    KDVideoTrack track;
    for (int n = 1; n <= 9; ++n)
        track.addImage(photo(n));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    const auto movie = track.quartzObjectAtIndex(track.quartzObjectCount() - 1);
    track.applyAllEffectsWithQuartzName(QStringLiteral("Album"));
    // The movie clip stays a clip; the photo left over before it may not stay a short theme.
    EXPECT_EQ(names(track), "Album,Album,None,Movie");
    EXPECT_EQ(photos(track), "1,2,3,4|5,6,7,8|9|m:clip10");
    EXPECT_EQ(track.quartzObjectAtIndex(3), movie);
    // A full Album lasts 4 photos of 4 s, so the second starts at 16 and the clip at 16 + 16 + 4 =
    // 36.
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->trackStart(), 16);
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(3)->trackStart(), 36);
    // No transition touches the clip any more, so it has its full 10 s back.
    EXPECT_DOUBLE_EQ(movie->duration(), 10);
    EXPECT_TRUE(storyboardIsSound(track));

    track.applyAllEffectsWithQuartzName(QStringLiteral("Wipe"));
    // The themes break up into one motion per photo with a transition between neighbours, and the
    // last transition shares the clip's thumbnail.
    EXPECT_EQ(photos(track), "1|1,2|2|2,3|3|3,4|4|4,5|5|5,6|6|6,7|7|7,8|8|8,9|9|9,m:clip10|m:clip10");
    EXPECT_EQ(track.quartzObjectAtIndex(track.quartzObjectCount() - 1), movie);
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackEffectsTest, SplittingTransitionsAndThemes)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack transition;
    transition.addImage(photo(1));
    transition.addImage(photo(2));
    // Index 1 is the transition in 1|1,2|2. Both its photos also belong to the motions beside it,
    // so it simply disappears.
    transition.spinOffQuartzObjectAtIndex(1);
    EXPECT_EQ(photos(transition), "1|2");
    EXPECT_TRUE(storyboardIsSound(transition));
    // A one-photo object cannot be split further; it only loses its motion and becomes None.
    transition.spinOffQuartzObjectAtIndex(0);
    EXPECT_EQ(names(transition), "None,Ken Burns");

    JYConfig::setEffectOption(3);
    KDVideoTrack theme;
    for (int n = 1; n <= 4; ++n)
        theme.addImage(photo(n));
    // The theme in 1|1,2,3,4|4 shares photos 1 and 4 with the motions around it. Those keep their
    // Ken Burns, while photos 2 and 3 get plain objects of their own, which makes 4 objects of 4
    // s.
    theme.spinOffQuartzObjectAtIndex(1);
    EXPECT_EQ(names(theme), "Ken Burns,None,None,Ken Burns");
    EXPECT_EQ(photos(theme), "1|2|3|4");
    EXPECT_DOUBLE_EQ(theme.duration(), 16);
    EXPECT_TRUE(storyboardIsSound(theme));
}

TEST_F(VideoTrackEffectsTest, ATransitionsDurationNextToAMovie)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(2));
    // Half of the transition overlaps the clip: 10 - 6 / 2 leaves 7 s, and the clip really begins
    // 3 s before its place on the track, which is 4 + 6 = 10.
    track.updateQuartzObjectAtIndex(1, 6);
    EXPECT_DOUBLE_EQ(movie->duration(), 7);
    EXPECT_DOUBLE_EQ(movie->realTrackStart(), movie->trackStart() - 3);
    EXPECT_DOUBLE_EQ(movie->trackStart(), 10);

    // Never shorter than a second, never negative: the transition gives way.
    track.updateQuartzObjectAtIndex(1, 40);
    EXPECT_DOUBLE_EQ(movie->duration(), 1);
    // The clip keeps 1 of its 10 s, so half the transition can be at most 9 s and the whole at
    // most 18, whatever was asked for.
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->duration(), 18);
    track.applyDurationToAllTransition(30);
    EXPECT_DOUBLE_EQ(movie->duration(), 1);
    EXPECT_TRUE(storyboardIsSound(track));

    // A negative length, an index past the end and a movie clip as the target are all ignored.
    track.updateQuartzObjectAtIndex(1, -2);
    track.updateQuartzObjectAtIndex(9, 2);
    track.updateQuartzObjectAtIndex(2, 2);
    EXPECT_DOUBLE_EQ(movie->duration(), 1);
    EXPECT_DOUBLE_EQ(track.quartzObjectAtIndex(1)->duration(), 18);

    track.applyDurationToAllTransition(2);
    track.applyDurationToAllMotion(3);
    // The shorter transition gives time back to the clip: 10 - 2 / 2 = 9.
    EXPECT_DOUBLE_EQ(movie->duration(), 9);
    EXPECT_DOUBLE_EQ(track.duration(), 3 + 2 + 9);
    EXPECT_TRUE(storyboardIsSound(track));
}

TEST_F(VideoTrackEffectsTest, InsertingMotionsAndTransitions)
{
    KDVideoTrack before;
    startWithTransition(before);
    // Photo 1 is shown only by the leading transition and has no motion yet, so the same call that
    // was refused in the helper now puts one in front.
    before.insertMotion(QStringLiteral("ZoomIn"), 0, 0, 0, 0);
    EXPECT_EQ(names(before), "ZoomIn,Fade,Ken Burns,Fade,Ken Burns");
    EXPECT_EQ(photos(before), "1|1,2|2|2,3|3");
    EXPECT_TRUE(storyboardIsSound(before));

    JYConfig::setEffectOption(7);
    KDVideoTrack plain;
    plain.addImage(photo(1));
    plain.addImage(photo(2));
    // The two places name the motions of photos 1 and 2, which stand side by side with nothing
    // between them.
    plain.insertTransition(QStringLiteral("Wipe"), 0, 0, 1, 0);
    EXPECT_EQ(names(plain), "Ken Burns,Wipe,Ken Burns");
    EXPECT_EQ(photos(plain), "1|1,2|2");
    plain.insertTransition(QStringLiteral("Wipe"), 0, 0, 1, 0); // already joined
    plain.insertTransition(QStringLiteral("Wipe"), 0, 0, 2, 0); // not neighbours
    EXPECT_EQ(plain.quartzObjectCount(), 3);
    plain.insertMotion(QStringLiteral("ZoomIn"), 1, 1, 1, 1); // the photo has its motion
    EXPECT_EQ(plain.quartzObjectCount(), 3);
    EXPECT_TRUE(storyboardIsSound(plain));
}

TEST_F(VideoTrackEffectsTest, ApplyingAThemeToARange)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    for (int n = 1; n <= 5; ++n)
        track.addImage(photo(n));
    // Before the call the objects are 1|1,2|2|2,3|3|3,4|4|4,5|5, so index 6 is the motion of photo
    // 4. The range becomes one Album, and the next Fade now shares the Album's last cell.
    track.applyStyle(QStringLiteral("Album"), 0, 0, 6, 0);
    EXPECT_EQ(names(track), "Album,Fade,Ken Burns");
    EXPECT_EQ(photos(track), "1,2,3,4|4,5|5");
    EXPECT_TRUE(storyboardIsSound(track));
    // A theme short of photos may only end the storyboard; a transition is no theme.
    track.addImage(photo(6));
    // This range holds only photos 4 and 5, two of the four an Album needs, with more objects
    // after it, so it is refused.
    track.applyStyle(QStringLiteral("Album"), 0, 3, 1, 1);
    track.applyStyle(QStringLiteral("Fade"), 1, 0, 2, 0);
    EXPECT_EQ(photos(track), "1,2,3,4|4,5|5|5,6|6");
    // Photos 5 and 6 are just as few, but they reach the end of the storyboard, where a short
    // theme is allowed.
    track.applyStyle(QStringLiteral("Album"), 2, 0, 4, 0);
    EXPECT_EQ(photos(track), "1,2,3,4|4,5|5,6");
    EXPECT_TRUE(storyboardIsSound(track));
}

// Each kind of object dragged to every place: nothing stops, no photo is lost, the storyboard
// stays sound.
TEST_F(VideoTrackEffectsTest, DraggingEveryKindEverywhere)
{
    for (const uint64_t option : { 1, 3, 5, 7 }) {
        JYConfig::setEffectOption(option);
        // Restarting the counter gives each option the same series of picks.
        draw_ = 0;
        KDVideoTrack model;
        for (int n = 1; n <= 7; ++n) {
            if (n % 3 == 0)
                model.addVideo(QStringLiteral("/movies/clip%1.mov").arg(n + 4));
            else
                model.addImage(photo(n));
        }
        const int64_t count = model.quartzObjectCount();
        for (int64_t from = 0; from < count; ++from) {
            // The last value of to is the count itself, the place after the final object.
            for (int64_t to = 0; to <= count; ++to) {
                // Each drag works on a fresh copy, so one result never feeds the next.
                auto track = std::static_pointer_cast<KDVideoTrack>(model.copy());
                // A set holds a shared photo once, so a photo may be shown by fewer objects after
                // the drag and still count as kept.
                std::set<QString> before;
                for (int64_t i = 0; i < count; ++i) {
                    for (const auto& cell : track->quartzObjectAtIndex(i)->images())
                        before.insert(cell->path());
                }
                track->dragQuarztObject(from, to);
                track->modifyMoviePositionAfterMoving();
                SCOPED_TRACE(testing::Message() << "option " << option << " drag " << from << " to " << to << "\n"
                                                << describeStoryboard(model));
                ASSERT_TRUE(storyboardIsSound(*track));
                std::set<QString> after;
                for (int64_t i = 0; i < track->quartzObjectCount(); ++i) {
                    for (const auto& cell : track->quartzObjectAtIndex(i)->images())
                        after.insert(cell->path());
                }
                EXPECT_EQ(after, before);
            }
        }
    }
}

TEST_F(VideoTrackEffectsTest, DraggingAMotionWithItsPhotoAndALoneTransition)
{
    JYConfig::setEffectOption(7);
    KDVideoTrack motions;
    for (int n = 1; n <= 3; ++n)
        motions.addImage(photo(n));
    // The target is a place counted before the move, so 3 means after the last of the three
    // objects.
    motions.dragQuarztObject(0, 3);
    EXPECT_EQ(photos(motions), "2|3|1");

    JYConfig::setEffectOption(5);
    KDVideoTrack shared;
    shared.addImage(photo(1));
    shared.addImage(photo(2));
    shared.addImage(photo(3));
    // A name different from the other motions shows where the dragged effect ends up.
    shared.quartzObjectAtIndex(0)->replaceQuartzName(QStringLiteral("ZoomIn"));
    shared.dragQuarztObject(0, 5);
    // The photo stays where it is; the motion's composition goes to the motion at the new place.
    EXPECT_EQ(photos(shared), "1,2|2|2,3|3");
    EXPECT_EQ(names(shared), "Fade,Ken Burns,Fade,ZoomIn");
    EXPECT_TRUE(storyboardIsSound(shared));
}

TEST_F(VideoTrackEffectsTest, DraggingATransitionAndATheme)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack transition;
    for (int n = 1; n <= 3; ++n)
        transition.addImage(photo(n));
    // The transition lets go of both photos it shares and starts on the last photo at its new
    // place, waiting there for the next one.
    transition.dragQuarztObject(1, 5);
    EXPECT_EQ(photos(transition), "1|2|2,3|3|3");
    EXPECT_TRUE(storyboardIsSound(transition));
    transition.dragQuarztObject(0, 0); // onto itself
    transition.dragQuarztObject(2, 0); // nothing before the first place
    EXPECT_EQ(photos(transition), "1|2|2,3|3|3");

    JYConfig::setEffectOption(3);
    KDVideoTrack theme;
    for (int n = 1; n <= 4; ++n)
        theme.addImage(photo(n));
    // Option 7 gives photo 5 a motion of its own without a transition to the theme's end.
    JYConfig::setEffectOption(7);
    theme.addImage(photo(5));
    ASSERT_EQ(photos(theme), "1|1,2,3,4|4|5");
    // The theme keeps the photos only it shows and starts on the photo before its new place.
    theme.dragQuarztObject(1, 4);
    // Photos 1 and 4 stay with their motions. The theme takes 2 and 3 along and borrows 5, and
    // with three of four photos it may stand only at the end.
    EXPECT_EQ(photos(theme), "1|4|5|5,2,3");
    EXPECT_TRUE(storyboardIsSound(theme));
}

TEST_F(VideoTrackEffectsTest, DraggingAMovieTakesItsThumbnailAlong)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    track.addImage(photo(1));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    track.addImage(photo(2));
    track.addImage(photo(3));
    // Index 2 is the clip in 1|1,clip|clip|clip,2|2|2,3|3, and 7 is the place after the last
    // object.
    track.dragQuarztObject(2, 7);
    track.modifyMoviePositionAfterMoving();
    // The transitions on both sides let go of the clip and close the gap; the clip lands
    // whole after the last motion.
    EXPECT_EQ(photos(track), "1|1,2|2|2,3|3|m:clip10");
    const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(5));
    ASSERT_TRUE(movie);
    // Between two transitions of 4 s the clip had 10 - 2 - 2 = 6 s; free of both, it plays in
    // full.
    EXPECT_DOUBLE_EQ(movie->duration(), 10);
    EXPECT_TRUE(storyboardIsSound(track));
}

} // namespace
