/*
 * Runs random edits on a track and checks three things after each: that the storyboard is sound,
 * that the mirror agrees with the track, and that the set of cells changed only as the edit
 * allows. All choices come from one engine per seed, so the seed and step printed on failure
 * identify the sequence. Indexes are drawn one past the valid range on purpose, to exercise
 * refusals as well. A separate test at the end covers the random generator itself.
 */
#include "TrackMirror.h"
#include "VideoTrackFixture.h"

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace {

// Long seeded sequences of every edit on small storyboards of photos, movie clips, transitions
// and themes: the program never stops, the storyboard stays sound after each edit, and an
// observer that follows the reports holds the storyboard as it is.
class VideoTrackRandomTest : public VideoTrackTest {
protected:
    QString catalogue() const override
    {
        QString list = VideoTrackTest::catalogue();
        // Puts the three-photo theme Trio in front of Album, so that themes of two sizes meet in
        // the same storyboard.
        list.replace(QStringLiteral("<key>Album</key>"),
            QStringLiteral("<key>Trio</key><dict><key>imageCountKey</key><integer>3</integer></dict>"
                           "<key>Album</key>"));
        return list;
    }
};

// The distinct cells of the storyboard.
std::set<const KDImage*> cellsOf(const KDVideoTrack& track)
{
    // Cells are told apart by address, so a shared cell counts once and two cells for the same
    // file count twice.
    std::set<const KDImage*> cells;
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
        for (const auto& cell : track.quartzObjectAtIndex(i)->images())
            cells.insert(cell.get());
    }
    return cells;
}

// Holds the engine by reference: each draw moves the one sequence on, and the engine has to
// outlive the step.
struct Step {
    std::mt19937& random;
    // Gives 0 to n - 1. For n of 0 or less it answers 0 without drawing, because the distribution
    // needs a range that is not reversed.
    int64_t upTo(int64_t n) { return n <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, n - 1)(random); }
    // With 4 percent the draws 0 to 3 of 0 to 99 count as true.
    bool chance(int percent) { return upTo(100) < percent; }
};

// Unknown has no entry in the catalogue, so edits are also tried with a name that has to be
// refused.
const QString kNames[]
    = { QStringLiteral("Fade"), QStringLiteral("Wipe"), QStringLiteral("Album"), QStringLiteral("Trio"),
          QStringLiteral("ZoomIn"), QStringLiteral("Ken Burns"), QStringLiteral("None"), QStringLiteral("Unknown") };
// Two clips share a file name in different folders, and the last file cannot be measured, so
// adding it fails.
const QString kMovies[] = { QStringLiteral("/movies/a/clip10.mov"), QStringLiteral("/movies/b/clip10.mov"),
    QStringLiteral("/movies/clip3.mov"), QStringLiteral("/movies/clip1.5.mov"), QStringLiteral("/movies/broken.mov") };

TEST_F(VideoTrackRandomTest, EverySequenceOfEditsKeepsTheStoryboardSound)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 engine(seed);
        Step s { engine };
        KDVideoTrack track;
        // Built on the empty track, so it sees the reports from the first edit on; declared after
        // the track, it is also destroyed before it.
        TrackMirror mirror(track);
        int photoNumber = 0;
        for (int op = 0; op < 250; ++op) {
            if (s.chance(4))
                JYConfig::setEffectOption(static_cast<uint64_t>(s.upTo(9)));
            if (s.chance(3))
                JYConfig::setExistThemes(s.chance(50));
            // Keeps the storyboards small. It comes before the count is taken, so the indexes
            // below fit the cleared track.
            if (track.quartzObjectCount() > 16)
                track.clearAll();
            const int64_t count = track.quartzObjectCount();
            // i may equal the count, one past the last object. There is no object then, and the
            // number of cells is taken as 1.
            const int64_t i = s.upTo(count + 1);
            const auto object = track.quartzObjectAtIndex(i);
            const int64_t cells = object ? object->imageCount() : 1;
            // k may also lie one past the last cell.
            const int64_t k = s.upTo(cells + 1);
            const QString name = kNames[s.upTo(8)];
            // Taken before the edit, together with the description, for the comparison and the
            // failure message.
            const auto cellsBefore = cellsOf(track);
            const auto described = describeStoryboard(track);
            // Photos the edit adds; deletions are checked on their own.
            int64_t grows = 0;
            bool deletes = false;
            std::ostringstream what;
            what << "seed " << seed << " op " << op << ": ";
            switch (s.upTo(15)) {
            case 0:
            case 1:
                what << "addImage";
                track.addImage(photo(++photoNumber));
                grows = 1;
                break;
            case 2:
                what << "addVideo";
                // A file that cannot be measured answers -1 and must add no cell.
                grows = track.addVideo(kMovies[s.upTo(5)]) >= 0 ? 1 : 0;
                break;
            case 3: {
                const bool movie = s.chance(30);
                what << "insertFile " << i << "," << k << (movie ? " movie" : " photo");
                grows = track.insertFile(movie ? kMovies[s.upTo(5)] : photo(++photoNumber), i, k, movie) >= 0 ? 1 : 0;
                break;
            }
            case 4:
            case 5:
                what << "deleteImageAtIndex " << i << "," << k;
                deletes = true;
                {
                    const auto held = track.quartzObjectAtIndex(i);
                    // Null when i or k lies past the end; the storyboard then only has to stay
                    // sound. The address serves as a key and is not read after the deletion.
                    const KDImage* gone = held && k < held->imageCount() ? held->imageAtIndex(k).get() : nullptr;
                    const int64_t countBefore = track.imageCellCount();
                    track.deleteImageAtIndex(i, k);
                    // A place that names a cell takes exactly that photo away.
                    if (gone) {
                        // The photo must go from every object that shared it, and no other cell
                        // may go with it.
                        auto expected = cellsBefore;
                        expected.erase(gone);
                        ASSERT_EQ(cellsOf(track), expected) << what.str() << "\nbefore:\n" << described;
                        ASSERT_EQ(track.imageCellCount(), countBefore - 1);
                    }
                }
                break;
            case 6: {
                KDMoveSelection selection;
                const int64_t picks = 1 + s.upTo(2);
                for (int64_t p = 0; p < picks; ++p) {
                    // On an empty storyboard this gives 0, which names no object, and the pick is
                    // skipped.
                    const int64_t j = s.upTo(count);
                    const auto held = track.quartzObjectAtIndex(j);
                    if (!held)
                        continue;
                    selection.quartzIndexes.insert(j);
                    selection.imageIndexes[j].insert(s.upTo(held->imageCount()));
                }
                int64_t ti = i;
                int64_t tk = k;
                what << "moveImages to " << ti << "," << tk;
                // The timeline's move is one edit, or two (every other time).
                std::optional<KDEditScope> edit;
                if (op % 2 == 0)
                    edit.emplace();
                track.moveImages(selection, ti, tk);
                track.modifyMoviePositionAfterMoving();
                break;
            }
            case 7: {
                // The range may run up to three objects further and past the end, where the last
                // cell is taken as 0.
                const int64_t j = i + s.upTo(4);
                const auto last = track.quartzObjectAtIndex(j);
                const int64_t l = last ? s.upTo(last->imageCount()) : 0;
                what << "applyStyle " << name.toStdString() << " " << i << "," << k << " to " << j << "," << l;
                track.applyStyle(name, i, k, j, l);
                break;
            }
            case 8:
                what << "applyAllEffectsWithQuartzName " << name.toStdString();
                track.applyAllEffectsWithQuartzName(name);
                break;
            case 9:
                what << "insertTransition " << i << "," << k;
                track.insertTransition(name, i, k, i + 1, 0);
                break;
            case 10:
                what << "insertMotion " << i << "," << k;
                track.insertMotion(name, i, k, i, k);
                break;
            case 11: {
                // Gives -1.5 to 9.5 in whole steps, so negative lengths and lengths under a second
                // occur too.
                const double seconds = static_cast<double>(s.upTo(12)) - 1.5;
                what << "durations " << i << " " << seconds;
                // Six in ten change one object; the rest is split evenly between all transitions
                // and all motions.
                if (s.chance(60))
                    track.updateQuartzObjectAtIndex(i, seconds);
                else if (s.chance(50))
                    track.applyDurationToAllTransition(seconds);
                else
                    track.applyDurationToAllMotion(seconds);
                break;
            }
            case 12:
                what << "spinOffQuartzObjectAtIndex " << i;
                track.spinOffQuartzObjectAtIndex(i);
                break;
            case 13:
            case 14: {
                const int64_t to = s.upTo(count + 1);
                what << "dragQuarztObject " << i << " to " << to;
                // As with moving photos, the scope ends with this block, so the reports are
                // complete when the mirror is checked.
                std::optional<KDEditScope> edit;
                if (op % 2 == 0)
                    edit.emplace();
                track.dragQuarztObject(i, to);
                track.modifyMoviePositionAfterMoving();
                break;
            }
            }
            // Soundness is checked first, since the later comparisons say little about a broken
            // storyboard.
            const auto sound = storyboardIsSound(track);
            ASSERT_TRUE(sound) << what.str() << "\nbefore:\n" << described;
            ASSERT_EQ(mirror.differences(), "") << what.str() << "\nbefore:\n" << described;
            if (!deletes) {
                const auto after = cellsOf(track);
                // Every cell from before must still be there. std::includes needs sorted ranges,
                // which the two sets provide.
                ASSERT_TRUE(std::includes(after.begin(), after.end(), cellsBefore.begin(), cellsBefore.end()))
                    << what.str() << "\nbefore:\n"
                    << described << "after:\n"
                    << describeStoryboard(track);
                // Together with the check above, this means that exactly the added cells are new:
                // one for a photo or clip that was accepted, none for any other edit.
                ASSERT_EQ(after.size(), cellsBefore.size() + static_cast<size_t>(grows)) << what.str();
            }
        }
    }
}

} // namespace

namespace {

TEST_F(VideoTrackRandomTest, TracksMadeInTheSameSecondDrawDifferentSequences)
{
    setProcessRandomSource({}); // the process's own generator
    // Eight values in a row make it very unlikely that two different sequences look alike by
    // chance.
    const auto draws = [] {
        std::vector<int> values;
        for (int n = 0; n < 8; ++n)
            values.push_back(processRandom());
        return values;
    };
    KDVideoTrack first;
    // If making a track restarted the generator from a clock in seconds, the draws after the
    // second track would repeat these.
    const auto afterFirst = draws();
    KDVideoTrack second;
    const auto secondCopy = second.copy(); // undo copies make tracks too
    EXPECT_NE(draws(), afterFirst);
}

} // namespace
