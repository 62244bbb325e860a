// Edits from outside — hostile times, places that do not exist — are refused with a reason, leave
// the project as it was, and never make a project that cannot be opened again.

#include "VideoTrackFixture.h"

#include <KDSlideshow.h>
#include <ProjectArchive.h>

#include <limits>
#include <random>

namespace {

// NaN makes every ordered comparison false, so a check such as "value < 0" lets it through, and
// infinity passes "value > 0". Edits have to refuse both explicitly.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class EditRulesTest : public VideoTrackTest {
protected:
    static QByteArray saved(const KDSlideshowPtr& slideshow)
    {
        // The version string is fixed, so two saves can be compared byte by byte. A failed save is
        // recorded as a failure and gives empty data instead of stopping the test.
        const auto data = ProjectArchive::encodeDocument({slideshow}, QStringLiteral("1.0"), mv::PlistFormat::Xml);
        EXPECT_TRUE(data) << data.error().toStdString();
        return data.valueOr({});
    }

    // Saves, opens and saves again: the project opens and comes back the same.
    static void expectReopensUnchanged(const KDSlideshowPtr& slideshow)
    {
        const QByteArray first = saved(slideshow);
        const auto reopened = ProjectArchive::decodeDocument(first);
        // A failed assertion leaves only this helper, not the test that called it. Callers that
        // should stop have to ask HasFailure().
        ASSERT_TRUE(reopened) << reopened.error().toStdString();
        EXPECT_EQ(saved(reopened.value().front()), first);
    }
};

TEST_F(EditRulesTest, HostileTimesAreRefusedAndTheProjectStillOpens)
{
    auto slideshow = std::make_shared<KDSlideshow>();
    const auto titles = slideshow->firstTitleTrack();
    const auto sounds = slideshow->firstAudioTrack();
    // An insert returns the index of the new object and -1 when refused. The titles now run from 0
    // to 3 and from 5 to 8, and the song lasts 10 seconds.
    ASSERT_EQ(titles->insertTitle(QStringLiteral("Classic"), 0, 3), 0);
    ASSERT_EQ(titles->insertTitle(QStringLiteral("Classic"), 5, 3), 1);
    ASSERT_EQ(sounds->insertAudio(QStringLiteral("/music/song.mp3"), 0, 10), 0);

    EXPECT_FALSE(titles->updateObjectAtIndex(0, 2, -1));
    EXPECT_FALSE(titles->updateObjectAtIndex(0, kNaN, 1));
    EXPECT_EQ(titles->insertTitle(QStringLiteral("Classic"), 0, -5), -1);
    EXPECT_EQ(titles->insertTitle(QStringLiteral("Classic"), -kInf, 2), -1);
    EXPECT_FALSE(titles->moveMultipleObjects({1}, -3));
    // A start of 12 lies beyond the song's end at 10, so it is refused and not pulled in.
    EXPECT_FALSE(sounds->updateAudioMediaStart(0, 12));
    EXPECT_FALSE(sounds->updateAudioMediaStop(0, kNaN));
    EXPECT_EQ(sounds->insertAudio(QStringLiteral("/music/x.mp3"), 2, -1), -1);
    // The counts show that no refused insert left an object behind, and the duration that neither
    // refused trim touched the song.
    EXPECT_EQ(titles->countOfMedias(), 2);
    EXPECT_EQ(sounds->countOfMedias(), 1);
    EXPECT_DOUBLE_EQ(sounds->audioAtIndex(0)->duration(), 10);

    // The file's start and end bound the used part.
    EXPECT_TRUE(sounds->updateAudioMediaStart(0, -2));
    // A start of -2 is accepted and pulled up to 0, and a stop of 25 is pulled down to 10. Finite
    // values past the file's outer bounds are clamped, in contrast to the refusals above.
    EXPECT_DOUBLE_EQ(sounds->audioAtIndex(0)->soundStart(), 0);
    EXPECT_TRUE(sounds->updateAudioMediaStop(0, 25));
    EXPECT_DOUBLE_EQ(sounds->audioAtIndex(0)->soundStop(), 10);

    for (const double bad : {-4.0, 0.0, kNaN, kInf})
        EXPECT_FALSE(JYConfig::setImageDefaultDuration(bad)) << bad;
    // None of the four refused values replaced the default length.
    EXPECT_DOUBLE_EQ(JYConfig::imageDefaultDuration(), 4);
    for (int n = 1; n <= 3; ++n)
        slideshow->videoTrack()->addImage(photo(n));
    EXPECT_TRUE(storyboardIsSound(*slideshow->videoTrack()));
    expectReopensUnchanged(slideshow);
}

TEST_F(EditRulesTest, ASettingStoredOutsideTheRulesReadsAsUnset)
{
    // Writes to the store directly, around the setter that would refuse -4. The getter has to
    // check as well, and answers 0, neither the stored value nor the usual 4.
    mv::UserDefaults::standard().setObject(QStringLiteral("Data_imageDefaultDuration"), -4.0);
    EXPECT_DOUBLE_EQ(JYConfig::imageDefaultDuration(), 0);
}

// Random edits with hostile values, then save and open: every time the project opens and equals
// what was saved.
TEST_F(EditRulesTest, RandomEditsAlwaysSaveAProjectThatReopensUnchanged)
{
    JYConfig::setEffectOption(5);
    const double values[] = {-5, -0.0, 0, 0.25, 1, 3, 7.5, 12, 1e9, kNaN, kInf, -kInf};
    // The fixed seed gives the same sequence of draws on each execution, so a failing run can be
    // repeated.
    std::mt19937 random(20261216);
    // Gives 0 to n - 1 in the type of n, which must be positive because it is the divisor.
    const auto any = [&](auto n) { return static_cast<decltype(n)>(random() % static_cast<unsigned>(n)); };
    const auto value = [&] { return values[any(std::size(values))]; };
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        auto slideshow = std::make_shared<KDSlideshow>();
        const auto video = slideshow->videoTrack();
        const auto titles = slideshow->firstTitleTrack();
        const auto sounds = slideshow->firstAudioTrack();
        for (int edit = 0; edit < 40; ++edit) {
            // Runs from -1 to 3, so edits aim before the first object and, on short tracks, past
            // the last one as well as at real ones.
            const int64_t index = any(int64_t {5}) - 1;
            // Draws 0 to 10: ten numbered edits, with 10 falling to the default. That one changes
            // a setting which the loop does not reset, so an accepted length carries over into
            // later runs.
            switch (any(11)) {
            case 0: video->addImage(photo(edit)); break;
            case 1: video->updateQuartzObjectAtIndex(index, value()); break;
            case 2: video->deleteImageAtIndex(index, 0); break;
            case 3: titles->insertTitle(QStringLiteral("Classic"), value(), value()); break;
            case 4: titles->updateObjectAtIndex(index, value(), value()); break;
            case 5: titles->moveMultipleObjects({index, index + 1}, value()); break;
            case 6: sounds->insertAudio(QStringLiteral("/music/a.mp3"), value(), value()); break;
            case 7: sounds->updateAudioMediaStart(index, value()); break;
            case 8: sounds->updateAudioMediaStop(index, value()); break;
            case 9: sounds->moveMultipleObjects({index}, value()); break;
            default: JYConfig::setImageDefaultDuration(value()); break;
            }
        }
        expectReopensUnchanged(slideshow);
        // The first bad run ends the test, so its number in the trace is not buried under later
        // failures.
        if (HasFailure())
            break;
    }
}

TEST_F(EditRulesTest, RefusedEditsSayWhyAndChangeNothing)
{
    JYConfig::setEffectOption(5); // Ken Burns and transitions
    KDVideoTrack track;
    for (int n = 1; n <= 3; ++n)
        track.addImage(photo(n));
    track.addVideo(QStringLiteral("/movies/clip10.mov"));
    const std::string before = photos(track);
    // Bars part the objects and commas the photos within one. That makes seven objects: 0, 2 and 4
    // hold one photo each, 1, 3 and 5 are the transitions, and 6 is the movie clip that a case
    // below tries to lengthen.
    ASSERT_EQ(before, "1|1,2|2|2,3|3|3,m:clip10|m:clip10");

    int64_t toIndex = 0;
    int64_t toOffset = 0;
    KDMoveSelection stale;
    // Names object 40 on a track of seven, like a selection kept from before objects were deleted.
    stale.quartzIndexes = {40};
    stale.imageIndexes[40] = {0};
    struct Case {
        const char* name;
        std::function<KDEditResult()> edit;
    };
    // The edits are stored as lambdas and run one by one in the loop. They all work on the same
    // track, which is possible because each must leave it as it was.
    const Case cases[] = {
        {"a motion on a one-photo object", [&] { return track.insertMotion(QStringLiteral("ZoomIn"), 0, 0, 1, 0); }},
        {"a transition where one is already",
         [&] { return track.insertTransition(QStringLiteral("Wipe"), 0, 0, 1, 0); }},
        {"a theme over a reversed range", [&] { return track.applyStyle(QStringLiteral("Album"), 4, 0, 0, 0); }},
        {"a drag onto its own place", [&] { return track.dragQuarztObject(1, 1); }},
        {"a drag past the end", [&] { return track.dragQuarztObject(1, 40); }},
        {"a move of a stale selection", [&] { return track.moveImages(stale, toIndex, toOffset); }},
        {"a length that is no number", [&] { return track.updateQuartzObjectAtIndex(1, kNaN); }},
        {"a negative length", [&] { return track.updateQuartzObjectAtIndex(1, -2); }},
        {"a length for a movie clip", [&] { return track.updateQuartzObjectAtIndex(6, 3); }},
        {"a length for no object", [&] { return track.updateQuartzObjectAtIndex(40, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KDEditResult result = c.edit();
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.reason.isEmpty());
        // Checked after each case, so a change is pinned on the edit that made it and not on a
        // later one.
        EXPECT_EQ(photos(track), before);
    }

    // Done edits tell where they took effect.
    track.spinOffQuartzObjectAtIndex(1); // 1|2|2,3|3|3,m|m
    // The same call was refused above as "a transition where one is already". It succeeds now that
    // the spin-off has taken away the object between photos 1 and 2.
    const KDEditResult transition = track.insertTransition(QStringLiteral("Wipe"), 0, 0, 1, 0);
    ASSERT_TRUE(transition);
    // The result's index must lead to the new object itself, so it is looked up by that index and
    // its name checked.
    EXPECT_EQ(track.quartzObjectAtIndex(transition.index)->quartzName(), QStringLiteral("Wipe"));
    const KDEditResult scaled = track.updateQuartzObjectAtIndex(0, 6);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled.index, 0);
    EXPECT_TRUE(storyboardIsSound(track));

    // A lone transition takes a motion on its last photo, right after it.
    KDVideoTrack bare;
    // Built by hand because addImage() on the track would put motions beside the transition. The
    // needed count is set before the photos are added, since adding a photo tests it.
    auto fade = std::make_shared<KDQuartzObject>();
    fade->setQuartzName(QStringLiteral("Fade"));
    fade->setNeedImageCount(2);
    fade->setDuration(4);
    fade->addImage(KDImage::imageFromFile(photo(1)));
    fade->addImage(KDImage::imageFromFile(photo(2)));
    bare.addQuartzObject(fade);
    const KDEditResult motion = bare.insertMotion(QStringLiteral("ZoomIn"), 0, 1, 1, 0);
    ASSERT_TRUE(motion) << motion.reason.toStdString();
    EXPECT_EQ(motion.index, 1);
    EXPECT_EQ(bare.quartzObjectAtIndex(1)->quartzName(), QStringLiteral("ZoomIn"));
}

TEST_F(EditRulesTest, AnUndoCopyOfTheVideoTrackSharesNothingWithTheLiveTrack)
{
    JYConfig::setEffectOption(5);
    KDVideoTrack track;
    for (int n = 1; n <= 3; ++n)
        track.addImage(photo(n));
    // Copying a track duplicates its cells, unlike copying a single effect object, which shares
    // them.
    const auto saved = std::static_pointer_cast<KDVideoTrack>(track.copy());
    const auto savedCell = saved->quartzObjectAtIndex(0)->firstImage();
    // A rectangle held by value, so it keeps the original path whatever happens to either track's
    // cells.
    const QRectF savedPath = savedCell->beginPosition();

    // Switching motions resets the Ken Burns path of the live cell.
    const auto liveCell = track.quartzObjectAtIndex(0)->firstImage();
    liveCell->setBeginPosition({0.1, 0.1, 0.2, 0.2});
    track.quartzObjectAtIndex(0)->replaceQuartzName(QStringLiteral("None"));
    EXPECT_EQ(savedCell->beginPosition(), savedPath);
    EXPECT_NE(savedCell, liveCell);

    // Within the copy, neighbours still share their boundary cell.
    EXPECT_EQ(saved->quartzObjectAtIndex(0)->lastImage(), saved->quartzObjectAtIndex(1)->firstImage());
    EXPECT_EQ(saved->imageCellCount(), 3);
    EXPECT_TRUE(storyboardIsSound(*saved));

    // Restoring from the copy brings the path back.
    track.copyFromSource(*saved);
    // The cell is fetched from the track again, since restoring may have put another one in the
    // place of liveCell.
    EXPECT_EQ(track.quartzObjectAtIndex(0)->firstImage()->beginPosition(), savedPath);
}

} // namespace
