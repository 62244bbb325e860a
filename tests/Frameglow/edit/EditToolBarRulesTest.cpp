// What a click on the timeline selects and allows, where the bars' buttons go, and which
// controls the editors the program has call for.
#include <EditToolBarRules.h>
#include <EditorAvailability.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// A video track described by letters: 'm' a motion, 'k' another motion, 'n' "None", 'v' a movie,
// 't' a two-photo transition, 'h' a four-photo theme; neighbours share the photo between them
// when `shared` says so at the left object's index.
class LetterTrack final : public SelectionFacts {
public:
    // Entry i of the flags joins objects i and i + 1, so a track of n letters needs at least n - 1
    // flags and a flag for the last object is never read.
    LetterTrack(std::string letters, std::vector<bool> sharedWithNext)
        : letters_(std::move(letters))
        , shared_(std::move(sharedWithNext))
    {
    }
    int64_t count() const override { return static_cast<int64_t>(letters_.size()); }
    bool isMovie(int64_t i) const override { return at(i) == 'v'; }
    bool isMotion(int64_t i) const override { return at(i) == 'm' || at(i) == 'k'; }
    bool isNoneEffect(int64_t i) const override { return at(i) == 'n'; }
    // Every other letter counts as one photo, movies and "None" included.
    int64_t needImageCount(int64_t i) const override { return at(i) == 't' ? 2 : at(i) == 'h' ? 4 : 1; }
    // The first object has no left neighbour whatever the flags say, and the check also keeps the
    // flag index from going below zero. For the rest, sharesPrev(i) equals sharesNext(i - 1).
    bool sharesPrev(int64_t i) const override { return i > 0 && shared_[static_cast<size_t>(i - 1)]; }
    bool sharesNext(int64_t i) const override { return i + 1 < count() && shared_[static_cast<size_t>(i)]; }

private:
    // The index is not checked and must lie between 0 and count() - 1, so the rules under test
    // have to turn away kNotFound before asking about an object.
    char at(int64_t i) const { return letters_[static_cast<size_t>(i)]; }
    std::string letters_;
    std::vector<bool> shared_;
};

} // namespace

// The flags are true at 0, 1 and 6, which joins 0 with 1, 1 with 2, and 6 with 7. Transition 1
// therefore gives motion 0 at offset 0 and motion 2 at offset 1, while transition 7 keeps its own
// photo because its sharing neighbour is no motion.
TEST(EditSelectionTest, APhotoSharedWithAMotionSelectsThatMotionAndOtherPhotosSelectTheirCell)
{
    // 0 motion | 1 transition | 2 motion | 3 theme | 4 None | 5 movie | 6 transition | 7 transition
    const LetterTrack track("mtmhnvtt", {true, true, false, false, false, false, true, false});
    const int64_t nf = mv::kNotFound;
    struct Case {
        const char* name;
        SelectionTrack lane;
        // The offset is the photo within the object, counted from 0, or kNotFound for the object
        // as a whole. The same theme gives a photo cell at offset 2 but an effect at kNotFound.
        int64_t index, offset;
        EditSelection expected;
        EditAbilities abilities; // delete, trim, settings
    };
    using T = SelectionTrack;
    using K = SelectedKind;
    // Abilities follow from the selected kind alone: a photo cell can be deleted and trimmed even
    // inside "None", which allows nothing as a whole. A motion offers settings but no trim.
    const Case cases[] = {
        {"first photo of a transition shared with a motion before it", T::Video, 1, 0,
         {T::Video, 0, 0, 0, K::Motion}, {true, false, true}},
        {"last photo of a transition shared with a motion after it", T::Video, 1, 1,
         {T::Video, 0, 2, 0, K::Motion}, {true, false, true}},
        {"first photo shared with a transition before it", T::Video, 7, 0,
         {T::Video, 0, 7, 0, K::PhotoCell}, {true, true, false}},
        {"inner photo of a theme", T::Video, 3, 2, {T::Video, 0, 3, 2, K::PhotoCell}, {true, true, false}},
        {"a motion by its photo", T::Video, 2, 0, {T::Video, 0, 2, 0, K::Motion}, {true, false, true}},
        {"a theme as a whole", T::Video, 3, nf, {T::Video, 0, 3, nf, K::Effect}, {true, false, false}},
        {"None as a whole", T::Video, 4, nf, {T::Video, 0, 4, nf, K::NoneEffect}, {false, false, false}},
        {"the photo of None", T::Video, 4, 0, {T::Video, 0, 4, 0, K::PhotoCell}, {true, true, false}},
        {"a movie", T::Video, 5, 0, {T::Video, 0, 5, 0, K::Movie}, {true, true, false}},
        {"a sound clip", T::Sound, 2, nf, {T::Sound, 1, 2, nf, K::Sound}, {true, true, false}},
        {"a title", T::Title, 0, nf, {T::Title, 1, 0, nf, K::Title}, {true, false, true}},
        {"nothing", T::Video, nf, nf, {}, {false, false, false}},
        {"past the last object", T::Video, 8, 0, {}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditSelection selection = selectionAt(c.lane, 1, c.index, c.offset, track);
        EditSelection expected = c.expected;
        // Each row is asked with track index 1. Sound and title selections keep it, but a video
        // selection must come back with 0; this also covers the empty selections should their
        // default track be the video one.
        if (expected.track == T::Video)
            expected.trackIndex = 0;
        EXPECT_EQ(selection, expected);
        EXPECT_EQ(abilitiesOf(selection), c.abilities);
    }
}

TEST(EditBarZoomTest, ZoomButtonsStepATenthOfTheSliderTowardTheirEnd)
{
    // Steps are 10 on a scale of 0 to 100 and stop at the ends, so 95 goes to 100 and 5 to 0. A
    // progress that is not a number must still give a usable one: zooming in yields 60, as if from
    // the middle at 50. Plain range checks would let it through, since comparisons with it are
    // false.
    const struct {
        double progress;
        bool zoomIn;
        double expected;
    } cases[] = {
        {0, true, 10}, {30, true, 40}, {95, true, 100}, {100, true, 100},
        {100, false, 90}, {42, false, 32}, {5, false, 0}, {0, false, 0},
        {std::numeric_limits<double>::quiet_NaN(), true, 60},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(zoomStepProgress(c.progress, c.zoomIn), c.expected) << c.progress << (c.zoomIn ? " in" : " out");
}

TEST(EditBarLayoutTest, PlayAndStopStandEitherSideOfThePlayersCentreLine)
{
    const QSizeF button(30, 30);
    const EditBarLayout layout = editBarLayout(36, QRectF(600, 0, 400, 300), 120,
                                               {button, button, QSizeF(32, 32), QSizeF(32, 32), QSizeF(20, 32),
                                                QSizeF(24, 32), QSizeF(28, 32)});
    // The player spans 600 to 1000, so its centre is 800. Play ends at 797.5 and stop begins at
    // 802.5, a gap of 5 split evenly, and (36 - 30) / 2 puts both 3 from the edge of the bar.
    EXPECT_EQ(layout.play, QRectF(767.5, 3, 30, 30));
    EXPECT_EQ(layout.stop, QRectF(802.5, 3, 30, 30));
    // Ends at 963 + 32 = 995, 5 short of the player's right edge at 1000.
    EXPECT_EQ(layout.fullScreen, QRectF(963, 2, 32, 32));
    // From here each button starts where the one before it ends, using its own width: 175 + 32 =
    // 207, 207 + 20 = 227, 227 + 24 = 251. Unequal widths in the input reveal a size taken from
    // the wrong button.
    EXPECT_EQ(layout.trim.x(), 175);
    EXPECT_EQ(layout.setting.x(), 207);
    EXPECT_EQ(layout.deleteButton.x(), 227);
    EXPECT_EQ(layout.record.x(), 251);
}

TEST(EditBarLayoutTest, TheTopBarsTabsStandSideBySideInTheirOrder)
{
    EXPECT_EQ(topBarTabFrame(MediaTypeTag::Image), QRectF(0, 1, 90, 63));
    EXPECT_EQ(topBarTabFrame(MediaTypeTag::Movie), QRectF(90, 1, 90, 63));
    EXPECT_EQ(topBarTabFrame(MediaTypeTag::Sound), QRectF(180, 1, 90, 63));
    // Title starts four tab widths in, so it does not directly follow Sound, which ends at 270.
    EXPECT_EQ(topBarTabFrame(MediaTypeTag::Title), QRectF(360, 1, 90, 63));
    // Keeps 5 from the right edge, 1000 - 132 - 5 = 863, and is centred in the height, (65 - 39) /
    // 2 = 13.
    EXPECT_EQ(topBarBuildButtonFrame(1000, 65, 132), QRectF(863, 13, 132, 39));
    EXPECT_FALSE(isMediaTypeTag(5));
    EXPECT_FALSE(isMediaTypeTag(-1));
}

TEST(EditorControlsTest, EachControlShowsWhileOneOfTheWindowsItOpensIsThere)
{
    using W = ProgramWindow;
    // The lambda copies the initializer_list but not its elements, so the lists in the table must
    // outlive the call, as they do here.
    const auto only = [](std::initializer_list<W> windows) {
        return editorControls([windows](W w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); });
    };
    // Fields: setting, trim, record; photo, sound, title setting; clip menus.
    const auto controls = [](bool setting, bool trim, bool record, bool photo, bool sound, bool title, bool menus) {
        return EditorControls {setting, trim, record, photo, sound, title, menus};
    };
    // Apart from the first and last rows, each has one window, which shows exactly the controls
    // that window turns on. Trim comes with any of three editors, the clip menus with any photo,
    // sound or title control, and recording brings neither.
    const struct {
        std::initializer_list<W> available;
        EditorControls expected;
    } cases[] = {
        {{}, controls(false, false, false, false, false, false, false)},
        {{W::KenBurnsEditor}, controls(true, true, false, true, false, false, true)},
        {{W::TitleEditor}, controls(true, false, false, false, false, true, true)},
        {{W::MovieTrimEditor}, controls(false, true, false, true, false, false, true)},
        {{W::MusicTrimEditor}, controls(false, true, false, false, true, false, true)},
        {{W::RecordingWindow}, controls(false, false, true, false, false, false, false)},
        // Windows that no control of the bar or the timeline opens.
        {{W::YouTubeUpload, W::FacebookUpload, W::Preferences, W::AboutPanel, W::HelpBook},
         controls(false, false, false, false, false, false, false)},
    };
    // An empty list has no first element to read, so the failure message prints -1 for it.
    for (const auto& c : cases)
        EXPECT_EQ(only(c.available), c.expected) << "with " << c.available.size() << " windows, first "
                                                  << (c.available.size() ? static_cast<int>(*c.available.begin()) : -1);
}
