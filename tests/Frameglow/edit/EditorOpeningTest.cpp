// Which editor the trim and settings buttons, the photo pop-up menu and the effect pop-up menu
// open, for the plain bar and the edition's bar.
#include <EditorOpening.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A video track described by letters: 'k' the Ken Burns motion, 'm' another motion, 'n' "None",
// 'v' a movie, 't' a two-photo transition, 'h' a four-photo theme. Neighbours share the photo
// between them where `sharedWithNext` says so at the left one's index; `croped` lists the
// photos (object, cell) with a crop rectangle.
class LetterTrack final : public EditorFacts {
public:
    // `sharedWithNext` needs an entry for each object but the last: ten letters take nine flags.
    LetterTrack(std::string letters, std::vector<bool> sharedWithNext, std::set<std::pair<int64_t, int64_t>> croped)
        : letters_(std::move(letters))
        , shared_(std::move(sharedWithNext))
        , croped_(std::move(croped))
    {
    }
    int64_t count() const override { return static_cast<int64_t>(letters_.size()); }
    bool isMovie(int64_t i) const override { return at(i) == 'v'; }
    // The Ken Burns motion counts as a motion too, so code that treats it differently has to ask
    // isKenburns() as well.
    bool isMotion(int64_t i) const override { return at(i) == 'm' || at(i) == 'k'; }
    bool isNoneEffect(int64_t i) const override { return at(i) == 'n'; }
    // Whatever is neither a transition nor a theme takes one photo, and so does an index outside
    // the track; the range has to be checked with count().
    int64_t needImageCount(int64_t i) const override { return at(i) == 't' ? 2 : at(i) == 'h' ? 4 : 1; }
    // The link between two neighbours is stored once, at the left one: sharesPrev(1) and
    // sharesNext(0) both read entry 0.
    bool sharesPrev(int64_t i) const override { return i > 0 && shared_[static_cast<size_t>(i - 1)]; }
    bool sharesNext(int64_t i) const override { return i + 1 < count() && shared_[static_cast<size_t>(i)]; }
    bool isKenburns(int64_t i) const override { return at(i) == 'k'; }
    bool isCroped(int64_t i, int64_t cell) const override { return croped_.count({i, cell}) > 0; }

private:
    // The '?' matches none of the letters, so the questions about an object's kind answer no for
    // -1 or for 10 on a ten-object track.
    char at(int64_t i) const { return i >= 0 && i < count() ? letters_[static_cast<size_t>(i)] : '?'; }
    std::string letters_;
    std::vector<bool> shared_;
    std::set<std::pair<int64_t, int64_t>> croped_;
};

// 0 Ken Burns | 1 transition | 2 motion | 3 transition | 4 None | 5 theme | 6 movie |
// 7 transition | 8 Ken Burns | 9 None; 0..4 share their photos, and 7 with 8.
const LetterTrack& track()
{
    // Crops are recorded per slot and not per photo: {3, 0} is cropped, yet the same photo seen as
    // motion 2's cell is not. That is why the edition expects crop for 3/0 but fit for 2/0.
    static const LetterTrack letters("ktmtnhvtkn", {true, true, true, true, false, false, false, true, false},
                                     {{3, 0}, {5, 2}, {9, 0}});
    return letters;
}

using K = EditorKind;
constexpr int64_t nf = mv::kNotFound;

EditorRequest photo(K kind, int64_t index, int64_t offset, bool kenBurnsOffered = false)
{
    return {kind, index, offset, kenBurnsOffered, 0};
}

// Comparing texts covers all the fields at once and makes a failure readable: photo(K::Fit, 2, 0,
// true) becomes "fit 2/0 offered track 0". The kind names must stay in the order of EditorKind.
std::string describe(const EditorRequest& r)
{
    const char* kinds[] = {"none", "movie trim", "music trim", "title", "Ken Burns", "crop", "fit"};
    return std::string(kinds[static_cast<int>(r.kind)]) + " " + std::to_string(r.index) + "/" +
           std::to_string(r.offset) + (r.kenBurnsOffered ? " offered" : "") + " track " + std::to_string(r.trackIndex);
}

} // namespace

TEST(EditorOpeningTest, ThePhotoMenuOpensTheEditorOfThePhotosPlace)
{
    // In the base form the request keeps the clicked object and slot; the edition moves to the Ken
    // Burns motion sharing the photo, so 1/0 becomes 0/0 and 7/1 becomes 8/0. Around other motions
    // and None the base form expects crop even for an uncropped photo, while the edition picks
    // crop or fit by the rectangle. Inner photos of a theme are chosen by the rectangle in both
    // forms. An empty request means that no editor opens.
    const struct {
        const char* name;
        int64_t index, offset;
        EditorRequest base, edition;
    } cases[] = {
        {"the Ken Burns motion", 0, 0, photo(K::KenBurns, 0, 0), photo(K::KenBurns, 0, 0)},
        {"another motion, shown whole", 2, 0, photo(K::Crop, 2, 0), photo(K::Fit, 2, 0, true)},
        {"a movie", 6, 0, photo(K::MovieTrim, 6, 0), photo(K::MovieTrim, 6, 0)},
        {"an inner photo with a crop", 5, 2, photo(K::Crop, 5, 2), photo(K::Crop, 5, 2)},
        {"an inner photo shown whole", 5, 1, photo(K::Fit, 5, 1), photo(K::Fit, 5, 1)},
        {"slot 0 after the Ken Burns motion", 1, 0, photo(K::KenBurns, 1, 0), photo(K::KenBurns, 0, 0)},
        {"last slot before another motion", 1, 1, photo(K::Crop, 1, 1), photo(K::Fit, 1, 1, true)},
        {"slot 0 after another motion", 3, 0, photo(K::Crop, 3, 0), photo(K::Crop, 3, 0, true)},
        {"last slot before None", 3, 1, photo(K::Crop, 3, 1), photo(K::Fit, 3, 1)},
        {"the photo of None after a transition", 4, 0, photo(K::Crop, 4, 0), photo(K::Fit, 4, 0, true)},
        {"first photo of a theme, shared with nothing", 5, 0, photo(K::Fit, 5, 0), photo(K::Fit, 5, 0)},
        {"last slot before the Ken Burns motion", 7, 1, photo(K::KenBurns, 7, 1), photo(K::KenBurns, 8, 0)},
        {"None on its own, cropped", 9, 0, photo(K::Crop, 9, 0), photo(K::Crop, 9, 0, true)},
        {"past the last object", 10, 0, {}, {}},
        {"past the object's photos", 5, 4, {}, {}},
        {"no photo", 5, nf, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(photoMenuRequest(ToolBarForm::Base, c.index, c.offset, track())), describe(c.base));
        EXPECT_EQ(describe(photoMenuRequest(ToolBarForm::Edition, c.index, c.offset, track())), describe(c.edition));
    }
}

TEST(EditorOpeningTest, TheEffectMenuOpensKenBurnsOrCropAndFitOfNoneWithKenBurnsOffered)
{
    // There is no slot to pass here, only the object. The two None objects differ in their crop, 4
    // without and 9 with, and cover both fit and crop; 10 and -1 lie just outside the track.
    const struct {
        int64_t index;
        EditorRequest expected;
    } cases[] = {
        {0, photo(K::KenBurns, 0, 0)},
        {4, photo(K::Fit, 4, 0, true)},
        {9, photo(K::Crop, 9, 0, true)},
        {1, {}}, // a transition
        {2, {}}, // another motion
        {5, {}}, // a theme
        {6, {}}, // a movie
        {10, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(effectMenuRequest(c.index, track())), describe(c.expected)) << "object " << c.index;
}

TEST(EditorOpeningTest, TrimAndSettingsOpenTheEditorOfTheSelection)
{
    using S = SelectedKind;
    using T = SelectionTrack;
    // Trim and settings share the selections between them: in this table no row opens an editor
    // from both buttons. For a photo of a theme the base form's trim expects crop whether or not
    // there is a rectangle, while the edition tells 5/1 from 5/2. For a motion other than Ken
    // Burns only the edition's settings button opens something. Sound and title rows use track 1
    // to show that the track index is carried over.
    const struct {
        const char* name;
        EditSelection selection;
        EditorRequest trimBase, trimEdition, settingBase, settingEdition;
    } cases[] = {
        {"a movie", {T::Video, 0, 6, 0, S::Movie}, photo(K::MovieTrim, 6, 0), photo(K::MovieTrim, 6, 0), {}, {}},
        {"a sound clip", {T::Sound, 1, 3, nf, S::Sound}, {K::MusicTrim, 3, 0, false, 1},
         {K::MusicTrim, 3, 0, false, 1}, {}, {}},
        {"a title", {T::Title, 1, 2, nf, S::Title}, {}, {}, {K::Title, 2, 0, false, 1}, {K::Title, 2, 0, false, 1}},
        {"a photo shown whole", {T::Video, 0, 5, 1, S::PhotoCell}, photo(K::Crop, 5, 1), photo(K::Fit, 5, 1), {}, {}},
        {"a photo with a crop", {T::Video, 0, 5, 2, S::PhotoCell}, photo(K::Crop, 5, 2), photo(K::Crop, 5, 2), {}, {}},
        {"the Ken Burns motion", {T::Video, 0, 8, 0, S::Motion}, {}, {}, photo(K::KenBurns, 8, 0),
         photo(K::KenBurns, 8, 0)},
        {"another motion by its photo", {T::Video, 0, 2, 0, S::Motion}, {}, {}, {}, photo(K::Fit, 2, 0, true)},
        // A motion selected as a whole is decided by its one photo.
        {"another motion as a whole", {T::Video, 0, 2, nf, S::Motion}, {}, {}, {}, photo(K::Fit, 2, nf, true)},
        {"a theme as a whole", {T::Video, 0, 5, nf, S::Effect}, {}, {}, {}, {}},
        {"None as a whole", {T::Video, 0, 4, nf, S::NoneEffect}, {}, {}, {}, {}},
        {"nothing", {}, {}, {}, {}, {}},
        {"a photo past the track", {T::Video, 0, 12, 0, S::PhotoCell}, {}, {}, {}, {}},
    };
    // For a motion selected as a whole the missing cell is passed on unchanged, so the expected
    // offset is nf and not 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(trimRequest(ToolBarForm::Base, c.selection, track())), describe(c.trimBase));
        EXPECT_EQ(describe(trimRequest(ToolBarForm::Edition, c.selection, track())), describe(c.trimEdition));
        EXPECT_EQ(describe(settingRequest(ToolBarForm::Base, c.selection, track())), describe(c.settingBase));
        EXPECT_EQ(describe(settingRequest(ToolBarForm::Edition, c.selection, track())), describe(c.settingEdition));
    }
}
