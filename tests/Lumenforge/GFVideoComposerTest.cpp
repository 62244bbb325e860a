// The video composer: photo in focus, render times and "Percent", loading of photos, Ken Burns
// and movie inputs, boundary framing from neighbouring motions, live movie frames from
// neighbouring movie clips, template photos and the model's changes.
#include "StoryboardFixture.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace storyboard;

namespace {

TEST(GFVideoComposerFocus, PhotoInFocusIsTheSlotTheTimeFallsIn)
{
    // A slot is the duration divided by the photo count, and the index is the elapsed time divided
    // by the slot, cut to a whole number. Three photos over 4 s give slots of 1.33 s, so 1.3 s
    // elapsed is still photo 0 and 1.4 s is photo 1. A slot's first instant belongs to it: 2.0 s
    // into two photos over 4 s gives 1.
    struct Case {
        int64_t photos;
        double start;
        double duration;
        double seconds;
        int64_t expected;
    };
    const Case cases[] = {
        { 2, 10, 4, 11.9, 0 }, { 2, 10, 4, 12.0, 1 }, { 2, 10, 4, 13.99, 1 }, // two-photo transition
        { 3, 10, 4, 11.3, 0 }, { 3, 10, 4, 11.4, 1 }, { 3, 10, 4, 12.6, 1 }, { 3, 10, 4, 12.7, 2 }, // slots of 1.33 s
        { 2, 10, 0.5, 10.2, 0 }, { 2, 10, 0.5, 10.3, 1 }, // a transition shorter than a second reaches its last photo
        { 2, 10, 3, 11.6, 1 }, // half a second into its last photo, not at the next whole second
        { 1, 10, 4, 13.5, 0 }, { 2, 10, 4, 9.0, 0 }, // a motion; a time before the start
    };
    for (const auto& c : cases) {
        auto composer = std::make_shared<GFVideoComposer>();
        composer->setTrackStart(c.start);
        composer->setDuration(c.duration);
        composer->setNeedImageCount(c.photos);
        EXPECT_EQ(composer->indexObjectAtTime(c.seconds), c.expected) << c.photos << " photos of " << c.duration << " s at "
                                                                      << c.seconds;
    }
    // A duration of 0 leaves no slot length to divide by, so the first photo is expected even at a
    // full second elapsed.
    EXPECT_EQ(GFVideoComposer::photoIndexAtElapsed(1.0, 0.0, 2), 0) << "an object without duration";
}

TEST(GFVideoComposerRender, RenderTimeAndPercent)
{
    // The Zoom covers 10 to 14 and the movie 14 to 24. The movie's real start lies inside its
    // clip, so that one time in the table falls before the point where the file begins.
    Storyboard sb;
    sb.add(Storyboard::effect("Zoom", 10, 4, { sb.cell("a") }));
    sb.add(Storyboard::movie(14, 10, sb.cell("m"), /*realTrackStart*/ 20, /*trimStart*/ 5));
    sb.loadAll();
    // Loading a movie opens it at its trim start, where no frame is read: a frame drawn meanwhile
    // keeps its picture.
    EXPECT_EQ(Storyboard::recorder(*sb.composer(1)).preparedTimes(), std::vector<double> { 5.0 });
    EXPECT_TRUE(Storyboard::recorder(*sb.composer(1)).renderTimes().empty());

    struct Case {
        double seconds;
        int64_t composer;
        double renderTime;
        double percent; // -1: a movie, which gets "Playing" instead
    };
    const Case cases[] = {
        { 10.0, 0, 0.0, 0.0 }, // the start of an object gives 0
        { 12.0, 0, 2.0, 0.5 }, { 13.96, 0, 3.96, 0.99 }, // one frame before the end: just below 1
        { 22.0, 1, 7.0, -1 }, // the file time trimStart + (t - realTrackStart)
        { 14.5, 1, 0.0, -1 }, // before realTrackStart - trimStart: 0
    };
    // For the movie, 22.0 gives 5 + (22 - 20) = 7, while 14.5 gives 5 + (14.5 - 20) = -0.5, which
    // must be held at 0. For the effect, 13.96 gives 3.96 s of 4, hence 0.99.
    for (const auto& c : cases) {
        ASSERT_TRUE(sb.track->renderAtTime(c.seconds, true)) << c.seconds;
        const auto& recorder = Storyboard::recorder(*sb.composer(c.composer));
        EXPECT_DOUBLE_EQ(recorder.renderTimes().back(), c.renderTime) << c.seconds;
        if (c.percent >= 0) {
            EXPECT_NEAR(recorder.valueForInputKey("Percent").toDouble(), c.percent, 1e-9) << c.seconds;
        } else {
            EXPECT_TRUE(recorder.valueForInputKey("Playing").toBool());
            // A missing input is asked for with holds, since reading its value could not tell an
            // unset "Percent" from one set to 0.
            EXPECT_FALSE(recorder.holds("Percent"));
        }
    }
}

TEST(GFVideoComposerRender, UnloadedComposerAnswersNoWithoutLoading)
{
    Storyboard sb;
    sb.add(Storyboard::effect("Zoom", 0, 4, { sb.cell("a") }));
    EXPECT_FALSE(sb.track->renderAtTime(1.0, false));
    // The refusal alone would not show that nothing was loaded, so the count of renderers made and
    // the composer's empty renderer are checked as well.
    EXPECT_EQ(sb.renderersMade("Zoom"), 0);
    EXPECT_EQ(sb.composer(0)->renderer(), nullptr);
}

TEST(GFVideoComposerMovie, MovieInputsFollowTheClip)
{
    Storyboard sb;
    auto clip = Storyboard::movie(0, 10, sb.cell("m"), 0, 2);
    // Set before the clip joins the storyboard, so the first case below, which sets -1 again,
    // checks the value that loading itself passed on.
    clip->setSubtitleIndex(-1);
    clip->setRotation(90);
    sb.add(clip);
    sb.loadAll();
    const auto composer = sb.composer(0);
    const auto& recorder = Storyboard::recorder(*composer);
    EXPECT_EQ(recorder.valueForInputKey("Movie_Location").toString(), QStringLiteral("/movies/clip.mp4"));
    EXPECT_FALSE(recorder.valueForInputKey("Playing").toBool());
    EXPECT_FALSE(recorder.valueForInputKey("AutoRendering").toBool());
    EXPECT_EQ(recorder.valueForInputKey("Rotation").toFloat(), 90.0F);

    struct Case {
        qint64 index;
        quint64 expected;
    };
    // A subtitle index of -1 must arrive as the largest signed 64-bit number, not as the larger
    // one that a plain conversion of -1 to unsigned gives. Going to 2 and back to -1 shows that
    // the later change is translated as well as the loaded value.
    for (const Case& c : { Case { -1, 9223372036854775807ULL }, Case { 2, 2 }, Case { -1, 9223372036854775807ULL } }) {
        clip->setSubtitleIndex(c.index);
        sb.settle();
        EXPECT_EQ(recorder.valueForInputKey("SubtitleIndex").toULongLong(), c.expected) << c.index;
    }
    clip->setPluginSubtitle(QStringLiteral("/movies/clip.srt"));
    sb.settle();
    EXPECT_EQ(recorder.valueForInputKey("PluginSubtitle").toString(), QStringLiteral("/movies/clip.srt"));

    // A new trim start renders the movie's new first frame at once.
    clip->setTrimStart(4);
    sb.settle();
    EXPECT_EQ(recorder.renderTimes().back(), 4.0);
    // The frame drawn for the new trim start is not left behind as a snapshot, where a
    // neighbouring transition could take it for its own.
    EXPECT_TRUE(composer->seekSnapshotImage().isNull());
}

TEST(GFVideoComposerKenBurns, MotionRectanglesTakeThePicturesShape)
{
    struct Case {
        QRectF rect;
        QRectF fixed;
    };
    // Photo 200 x 100 pixels, picture 64 x 48 (4:3).
    const Case cases[] = {
        { QRectF(0, 0, 1, 1), QRectF(0, 0, 2.0 / 3.0, 1) }, // wider: narrower width
        { QRectF(0.1, 0.2, 0.25, 1), QRectF(0.1, 0.2, 0.25, 0.375) }, // narrower: lower height
        { QRectF(0.5, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 1.0 / 3.0, 0.5) }, { QRectF(), QRectF() }, // nothing to fix
    };
    // The shapes are compared in pixels, not in fractions. The full photo is 200 x 100, wider than
    // 4:3, so its width drops to 133.3 pixels, or 2/3. The rectangle of 0.25 x 1 is 50 x 100, too
    // narrow, so its height drops to 37.5 pixels, or 0.375. The corner stays where it was in each
    // case.
    for (const auto& c : cases) {
        const QRectF fixed = GFVideoComposer::fixMotionRect(c.rect, { 200, 100 }, { 64, 48 });
        EXPECT_NEAR(fixed.x(), c.fixed.x(), 1e-12);
        EXPECT_NEAR(fixed.y(), c.fixed.y(), 1e-12);
        EXPECT_NEAR(fixed.width(), c.fixed.width(), 1e-12);
        EXPECT_NEAR(fixed.height(), c.fixed.height(), 1e-12);
        // Fixed once, a rectangle stays exactly as it is.
        EXPECT_EQ(GFVideoComposer::fixMotionRect(fixed, { 200, 100 }, { 64, 48 }), fixed);
    }
}

// Every motion, not Ken Burns alone, shows its photo through its rectangles narrowed to the
// picture's shape, as the transitions beside it take the photo.
TEST(GFVideoComposerKenBurns, LoadingFixesTheComposersRectanglesAndSetsTheInputs)
{
    for (const char* name : { "Zoom", "Ken Burns" }) {
        SCOPED_TRACE(name);
        Storyboard sb;
        auto motion = Storyboard::effect(name, 0, 4, { sb.cell("a") });
        motion->setBeginPosition(QRectF(0, 0, 1, 1));
        motion->setEndPosition(QRectF(0.5, 0.5, 0.5, 0.5));
        sb.add(motion);
        sb.loadAll();
        const auto& recorder = Storyboard::recorder(*sb.composer(0));
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("Begin_W").toFloat(), 2.0F / 3.0F);
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("Begin_H").toFloat(), 1.0F);
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("End_X").toFloat(), 0.5F);
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("End_W").toFloat(), 1.0F / 3.0F);
        // The narrowed rectangle lives in the composer alone. Were it written back, the user's own
        // framing would be lost.
        EXPECT_EQ(motion->beginPosition(), QRectF(0, 0, 1, 1)) << "the model keeps its values";

        // A start rectangle set later reaches the renderer narrowed too.
        motion->setBeginPosition(QRectF(0, 0, 0.5, 1));
        sb.settle();
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("Begin_W").toFloat(), 0.5F);
        // On a 2:1 photo, 0.5 x 1 is a square, narrower than 4:3. The width therefore stays at 0.5
        // and the height falls to 0.75.
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("Begin_H").toFloat(), 0.75F);
    }
}

TEST(GFVideoComposerKenBurns, KenBurnsTakesItsEasing)
{
    Storyboard sb;
    auto motion = Storyboard::effect("Ken Burns", 0, 4, { sb.cell("a") });
    motion->setInterpolation(3);
    sb.add(motion);
    sb.loadAll();
    const auto composer = sb.composer(0);
    const auto& recorder = Storyboard::recorder(*composer);
    EXPECT_FLOAT_EQ(recorder.valueForInputKey("Interpolation").toFloat(), 3.0F);

    motion->setInterpolation(1);
    sb.settle();
    EXPECT_FLOAT_EQ(recorder.valueForInputKey("Interpolation").toFloat(), 1.0F);
    // Twice the 64 x 48 preview is 128 x 96. A 2:1 photo meets the width first and comes out at
    // 128 x 64, which leaves spare pixels for a motion that zooms into part of it.
    EXPECT_EQ(recorder.image("Image0").size(), QSize(128, 64)) << "a motion's photo is fitted into twice the preview";
}

// Zoom(a) - Fade(a, b) - Zoom(b), or with a Ken Burns motion first.
TEST(GFVideoComposerBoundary, TransitionAfterKenBurnsCropsItsFirstPhotoWithTheMotionsEndRectangle)
{
    Storyboard sb;
    const auto a = sb.cell("a");
    const auto b = sb.cell("b");
    auto motion = Storyboard::effect("Ken Burns", 0, 4, { a });
    motion->setBeginPosition(QRectF(0, 0, 1, 1));
    motion->setEndPosition(QRectF(0.5, 0.5, 0.5, 0.5));
    auto after = Storyboard::effect("Zoom", 6, 4, { b });
    after->setBeginPosition(QRectF(0, 0, 0.5, 1));
    sb.add(motion);
    sb.add(Storyboard::effect("Fade", 4, 2, { a, b }));
    sb.add(after);
    sb.loadAll();
    const auto kenBurns = sb.composer(0);
    const auto fade = sb.composer(1);
    const auto zoom = sb.composer(2);
    const auto& recorder = Storyboard::recorder(*fade);

    // The expected pictures are made apart from the composers, from the same photo paths, so the
    // test compares whole images and not just rectangles.
    GFImage photoA;
    photoA.setPath(a->path());
    GFImage photoB;
    photoB.setPath(b->path());
    EXPECT_EQ(kenBurns->endPosition(), QRectF(0.5, 0.5, 1.0 / 3.0, 0.5));
    // The crop is taken from the composer's narrowed end rectangle, 1/3 x 0.5, and not from the
    // model's 0.5 x 0.5. The transition thus opens on the very part of the photo where the motion
    // stopped.
    EXPECT_EQ(recorder.image("Image0"), photoA.updateCropImage(sb.previewSize, kenBurns->endPosition()));
    EXPECT_EQ(recorder.image("Image1"), photoB.updateCropImage(sb.previewSize, zoom->beginPosition()))
        << "and its last photo with the next motion's start rectangle";

    // A new end rectangle reaches the transition on its own thread: the changing thread does not
    // wait for it (the transition's thread is held up meanwhile).
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    // The false means that the call returns without waiting for the task. Waiting here would never
    // end, because the gate is opened further down by this same thread.
    fade->performOnRenderThread([opened] { opened.wait(); }, false);
    motion->setEndPosition(QRectF(0, 0, 0.5, 0.5));
    // Only the motion is drained while the gate is shut. Draining the Fade here would wait on its
    // blocked thread, and so would setEndPosition above if it handed the rectangle over
    // synchronously.
    Storyboard::drain(*kenBurns);
    EXPECT_FLOAT_EQ(Storyboard::recorder(*kenBurns).valueForInputKey("End_X").toFloat(), 0.0F);
    gate.set_value();
    Storyboard::drain(*fade);
    // The new rectangle of 0.5 x 0.5 is narrowed to 1/3 x 0.5 before the Fade uses it, as at
    // loading.
    EXPECT_EQ(recorder.image("Image0"), photoA.updateCropImage(sb.previewSize, QRectF(0, 0, 1.0 / 3.0, 0.5)));
}

TEST(GFVideoComposerBoundary, CropChangeReloadsThePhotoThatHoldsIt)
{
    Storyboard sb;
    const auto b = sb.cell("b");
    sb.add(Storyboard::effect("Fade", 0, 2, { sb.cell("a"), b }));
    sb.loadAll();
    const auto& recorder = Storyboard::recorder(*sb.composer(0));
    GFImage photoB;
    photoB.setPath(b->path());
    // No motion follows this Fade, so its last photo is taken with an empty rectangle until the
    // cell gets a crop of its own.
    EXPECT_EQ(recorder.image("Image1"), photoB.updateCropImage(sb.previewSize, {}));
    b->setCropRect(QRectF(0, 0, 0.5, 0.5));
    sb.settle();
    EXPECT_EQ(recorder.image("Image1"), photoB.updateCropImage(sb.previewSize, QRectF(0, 0, 0.5, 0.5)));
}

// Movie(x) - Fade(x, y) - Movie(y): the transition shows the movies running.
TEST(GFVideoComposerMovie, TransitionBetweenMovieClipsShowsThemRunning)
{
    Storyboard sb;
    const auto x = sb.cell("x");
    const auto y = sb.cell("y");
    // The first movie plays from file time 3 and the second from 1. The Fade covers 9 to 11,
    // overlapping the end of the first clip and leading up to the start of the second.
    sb.add(Storyboard::movie(0, 10, x, /*realTrackStart*/ 0, /*trimStart*/ 3));
    sb.add(Storyboard::effect("Fade", 9, 2, { x, y }));
    sb.add(Storyboard::movie(11, 9, y, /*realTrackStart*/ 11, /*trimStart*/ 1));
    sb.loadAll();
    const auto fade = sb.composer(1);
    const auto& recorder = Storyboard::recorder(*fade);
    EXPECT_FALSE(recorder.holds("Image0")) << "the movies give the boundary pictures while rendering";
    // The movie pictures carry their file time as image text, so a check can name the exact frame
    // that reached an input.
    const auto frameTime = [&](const char* key) { return recorder.image(key).text(QStringLiteral("time")); };

    // The first movie is at 3 + 9.5 = 12.5. The same sum for the second gives 1 + (9.5 - 11) =
    // -0.5, a time before its file begins, and there its trim start of 1 is shown.
    ASSERT_TRUE(fade->renderAtTime(9.5, true));
    EXPECT_EQ(frameTime("Image0"), QStringLiteral("12.5")) << "the first movie runs on";
    EXPECT_EQ(frameTime("Image1"), QStringLiteral("1")) << "the coming movie at its first frame";
    EXPECT_TRUE(sb.composer(0)->seekSnapshotImage().isNull()) << "taken and cleared";

    ASSERT_TRUE(fade->renderAtTime(10.5, true));
    // Here 1 + (10.5 - 11) = 0.5 is a time within the file, so the movie runs through the part
    // before its trim start and reaches 1 just as its own clip begins.
    EXPECT_EQ(frameTime("Image1"), QStringLiteral("0.5")) << "the coming movie runs";

    sb.track->updateDataFromRange({ 0, 2 }, true); // the second movie is not loaded
    ASSERT_TRUE(fade->renderAtTime(10.5, true));
    // The render just before had filled this input, so it has to be taken away. Merely not setting
    // it would leave an old frame standing.
    EXPECT_FALSE(recorder.holds("Image1"));
}

TEST(GFVideoComposerTemplate, TemplateTransitionBorrowsItsExtraPhotos)
{
    for (const bool lend : { true, false }) {
        Storyboard sb;
        // The run without lent photos leaves the fixture's source untouched, which is how a
        // template that can borrow nothing is set up.
        if (lend)
            sb.borrowed = std::vector<QImage> { quarterPhoto({ 8, 8 }), quarterPhoto({ 16, 8 }) };
        sb.add(Storyboard::effect("Cube4", 0, 2, { sb.cell("a"), sb.cell("b") }));
        sb.loadAll();
        const auto composer = sb.composer(0);
        // Two of the four photos come from the transition's own cells. The other two are borrowed
        // and go to Image2 and Image3.
        EXPECT_EQ(composer->actualNeedImageCount(), 4);
        EXPECT_TRUE(composer->renderAtTime(0.5, false)) << "a transition without borrowed photos still renders";
        const auto& recorder = Storyboard::recorder(*composer);
        EXPECT_EQ(recorder.holds("Image2"), lend);
        if (lend) {
            // The size is that of the second lent picture, so the lent ones keep their order and
            // are not fitted to the preview.
            EXPECT_EQ(recorder.image("Image3").size(), QSize(16, 8));
        }
        composer->makeRenerReady();
        EXPECT_EQ(composer->dataReady(), lend) << "the warm-up needs the borrowed photos";
        EXPECT_EQ(recorder.preparations, lend ? 1 : 0) << "readied without drawing a frame";
    }
}

TEST(GFVideoComposerPhotos, PhotoListChangesShiftThePhotoInputs)
{
    Storyboard sb;
    auto theme = Storyboard::effect(
        "Theme3", 0, 6, { sb.cell("a", { 200, 100 }), sb.cell("b", { 200, 200 }), sb.cell("c", { 300, 100 }) });
    sb.add(theme);
    sb.loadAll();
    const auto composer = sb.composer(0);
    const auto& recorder = Storyboard::recorder(*composer);
    // The photos differ in shape, so a fitted size tells which one an input holds. Into 64 x 48,
    // 200 x 100 fits as 64 x 32, 200 x 200 as 48 x 48 and 300 x 100 as 64 x 21.
    const auto sizes = [&] {
        std::vector<QSize> result;
        for (const char* key : { "Image0", "Image1", "Image2" })
            result.push_back(recorder.image(key).size());
        return result;
    };
    EXPECT_EQ(sizes(), (std::vector<QSize> { { 64, 32 }, { 48, 48 }, { 64, 21 } }));

    theme->removeObjectFromImagesAtIndex(1);
    sb.settle();
    EXPECT_EQ(composer->countOfImageObject(), 2);
    // The third photo moves down to Image1, and Image2 must be emptied, or the removed place would
    // go on showing a photo that is now held twice.
    EXPECT_EQ(sizes(), (std::vector<QSize> { { 64, 32 }, { 64, 21 }, { 0, 0 } }));

    theme->insertObjectInImagesAtIndex(sb.cell("d", { 160, 120 }), 1);
    sb.settle();
    EXPECT_EQ(sizes(), (std::vector<QSize> { { 64, 32 }, { 64, 48 }, { 64, 21 } }));

    theme->replaceObjectInImagesAtIndex(0, sb.cell("e", { 400, 100 }));
    sb.settle();
    EXPECT_EQ(sizes(), (std::vector<QSize> { { 64, 16 }, { 64, 48 }, { 64, 21 } }));
    // The lookup by path must find the replacement's object, which shows that the list of objects
    // changed along with the inputs.
    EXPECT_EQ(composer->objectEqaulToPath(theme->imageAtIndex(0)->path()), composer->firstObject());
}

TEST(GFVideoComposerThreads, ModelChangesNeverOverlapAFrame)
{
    Storyboard sb;
    // Slower frames widen the window in which a model change could fall into the middle of a
    // render.
    sb.frameTime = std::chrono::microseconds(200);
    auto motion = Storyboard::effect("Ken Burns", 0, 4, { sb.cell("a") });
    sb.add(motion);
    sb.loadAll();
    // The times run from 0 to 3.96, so each of the hundred frames falls within the 4 s motion
    // while the other thread changes it.
    std::thread frames([&] {
        for (int i = 0; i < 100; ++i)
            sb.track->renderAtTime(0.04 * i, true);
    });
    for (int i = 0; i < 100; ++i) {
        // Both values differ from one step to the next, so the model has a real change to report
        // instead of a repeated value.
        motion->setBeginPosition(QRectF(0, 0, 0.5 + 0.005 * i, 0.5));
        motion->setInterpolation(i % 3);
    }
    frames.join();
    EXPECT_EQ(Storyboard::recorder(*sb.composer(0)).overlaps, 0);
}

// A movie object as the codec side makes it, counting what the composer asks of it.
struct FakeMovieObject final : GFObject {
    void gotoBegin() override { ++begins; }
    void seekTo(double seconds) override { seeks.push_back(seconds); }
    int begins = 0;
    std::vector<double> seeks;
};

TEST(GFVideoComposerObjects, FocusChangesAndResetsReachTheMediaObjects)
{
    // The composer stands alone here, without a track or a model, so its times, photo count and
    // objects are set by hand.
    auto composer = std::make_shared<GFVideoComposer>();
    composer->setTrackStart(10);
    composer->setDuration(4);
    composer->setNeedImageCount(2);
    auto first = std::make_shared<FakeMovieObject>();
    auto last = std::make_shared<FakeMovieObject>();
    last->setTrackStart(12);
    composer->addObject(first);
    // A null object is skipped and takes no place, so the count below is 2 and the last object is
    // still the second photo.
    composer->addObject(nullptr);
    composer->addObject(last);
    EXPECT_EQ(composer->countOfImageObject(), 2);
    // With a renderer set directly, the composer can render without being loaded.
    composer->setRenderer(std::make_shared<RecordingRenderer>(photoInputs(2)));

    // Two photos over 4 s give slots of 2 s. The times 10.5 and 11.5 both lie in the first, so no
    // reset is due until 12.5 enters the second.
    ASSERT_TRUE(composer->renderAtTime(10.5, false));
    ASSERT_TRUE(composer->renderAtTime(11.5, false));
    EXPECT_EQ(first->begins, 0);
    ASSERT_TRUE(composer->renderAtTime(12.5, false));
    EXPECT_EQ(first->begins, 1) << "the photo that leaves the focus is reset";

    // The seek goes to the object in focus and is counted from that object's own start: 13.25 - 12
    // = 1.25.
    composer->seekTo(13.25);
    EXPECT_EQ(last->seeks, std::vector<double> { 1.25 });
    composer->gotoBegin();
    EXPECT_EQ(last->begins, 1) << "a last object shared with nobody is reset";
}

} // namespace
