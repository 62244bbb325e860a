// A project made through the model's own generation, with every motion, transition and theme and a
// movie clip, built through the build sheet with the real builder and the skin's compositions:
// three builds give the same decoded frames (one of them on a loaded machine while the project is
// edited, undone and redone under it, one after those edits came back to the same project), and
// every cut between effects shows the same picture on both sides.
//
// The cuts are drawn into movie-cuts.png in the test's working folder (or the file named by
// MONTAVIO_MOVIE_CUTS), which `./dev contact-sheet` shows.

#include "DecodedMovie.h"
#include "GeneratedStoryboard.h"
#include "MovieMedia.h"

#include <ExportMessages.h>
#include <ExportWindowController.h>
#include <KDAudioTrack.h>
#include <KDVideoTrack.h>
#include <SlideshowArray.h>
#include <UserDefaults.h>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr QSize kPicture(192, 108);
// Short effects, so that the three builds stay quick, yet long enough that the frames beside a cut
// move little; stills are the shortest.
constexpr GeneratedStoryboard::Lengths kLengths {0.6, 0.5, 0.15, 0.4};
// A cut may change the picture no more than this many times the largest step between the frames
// around it, plus this much luma for the encoder's noise on still pictures.
constexpr double kCutOverAround = 3.0;
constexpr double kCutNoise = 1.0;

class RecordingMessages final : public ExportMessages {
public:
    void askToStop(std::function<void(bool)>) override { }
    void offerToShow(const QString& path, std::function<void(bool)>) override { builtPath = path; }
    void showFailure(const QString& reason) override { failure = reason.isEmpty() ? QStringLiteral("(none)") : reason; }
    void showHandoffError(const QString&, const QString&) override { }
    QString builtPath;
    QString failure;
};

// Every processor kept busy while it lives.
class MachineLoad {
public:
    MachineLoad()
    {
        for (unsigned k = 0; k < std::max(2U, std::thread::hardware_concurrency()); ++k)
            threads_.emplace_back([this] {
                volatile double sink = 0;
                while (!stop_)
                    sink = sink + 1.0;
            });
    }
    ~MachineLoad()
    {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }

private:
    std::atomic<bool> stop_ { false };
    std::vector<std::thread> threads_;
};

// Adds a movie clip and music and takes them back and forth as the timeline's undo steps do, with
// copies of the tracks, ending on the project as it was.
void undoAndRedoRounds(KDSlideshow& slideshow, const MovieMedia& media)
{
    const auto video = slideshow.videoTrack();
    const auto sound = slideshow.firstAudioTrack();
    for (int round = 0; round < 2; ++round) {
        const auto videoBefore = video->copy();
        const auto soundBefore = sound->copy();
        video->addVideo(media.movie());
        sound->addAudio(media.music(), 30.0);
        const auto videoAfter = video->copy();
        const auto soundAfter = sound->copy();
        video->copyFromSource(*videoBefore);
        sound->copyFromSource(*soundBefore);
        video->copyFromSource(*videoAfter);
        sound->copyFromSource(*soundAfter);
        video->copyFromSource(*videoBefore);
        sound->copyFromSource(*soundBefore);
    }
}

class MovieExactTest : public ::testing::Test {
protected:
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }

    // Builds the project through the sheet; `whileBuilding` runs on the main thread once the
    // build has begun.
    QString build(const std::shared_ptr<KDSlideshow>& slideshow, const QString& path,
        const std::function<void()>& whileBuilding = {})
    {
        auto slideshows = std::make_shared<SlideshowArray>();
        slideshows->append(slideshow);
        RecordingMessages messages;
        ExportWindowController::Parts parts;
        parts.messages = &messages;
        ExportWindowController sheet(nullptr, parts);
        sheet.setSlideshows(slideshows);
        sheet.setExportFilePath(path);
        sheet.setExportFormat(QStringLiteral("mp4"));
        sheet.setExportResolution(QSizeF(kPicture));
        sheet.setExportQuality(1023);
        sheet.begin();
        if (whileBuilding)
            whileBuilding();
        if (!QTest::qWaitFor([&] { return !messages.builtPath.isEmpty() || !messages.failure.isEmpty(); }, 600000))
            return QStringLiteral("the build did not end");
        return messages.failure;
    }
};

std::vector<double> startsOf(const KDVideoTrack& track)
{
    std::vector<double> starts;
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i)
        starts.push_back(track.quartzObjectAtIndex(i)->trackStart());
    return starts;
}

TEST_F(MovieExactTest, AStoryboardOfEveryEffectBuildsToTheSameFramesEveryTimeAndEveryCutMeets)
{
    const MovieMedia media;
    ASSERT_TRUE(media.ok()) << media.error().toStdString();
    const GeneratedStoryboard storyboard(media, kLengths);
    ASSERT_TRUE(storyboard.error().isEmpty()) << storyboard.error().toStdString();
    const auto slideshow = storyboard.slideshow();
    const QStringList names = storyboard.names();
    const std::vector<double> starts = startsOf(*slideshow->videoTrack());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QString> movies { dir.filePath(QStringLiteral("first.mp4")), dir.filePath(QStringLiteral("loaded.mp4")),
        dir.filePath(QStringLiteral("after-undo.mp4")) };
    ASSERT_EQ(build(slideshow, movies[0]), QString());
    {
        const MachineLoad load;
        ASSERT_EQ(build(slideshow, movies[1], [&] { undoAndRedoRounds(*slideshow, media); }), QString());
    }
    undoAndRedoRounds(*slideshow, media);
    ASSERT_EQ(storyboard.names(), names);
    ASSERT_EQ(build(slideshow, movies[2]), QString());

    const DecodedMovie first(movies[0], kPicture);
    ASSERT_TRUE(first.error().isEmpty()) << first.error().toStdString();
    ASSERT_GE(first.frameCount(), firstFrameAtOrAfter(starts.back()));
    for (size_t m = 1; m < movies.size(); ++m) {
        const DecodedMovie other(movies[m], kPicture);
        ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
        ASSERT_EQ(other.frameCount(), first.frameCount()) << movies[m].toStdString();
        QStringList differing;
        for (int n = 0; n < first.frameCount(); ++n) {
            if (first.hash(n) != other.hash(n))
                differing << QString::number(n);
        }
        EXPECT_TRUE(differing.isEmpty()) << QFileInfo(movies[m]).fileName().toStdString() << " differs from the first build in "
                                         << differing.size() << " frames: " << differing.join(QStringLiteral(", ")).toStdString();
    }

    const std::vector<MovieCut> cuts = measureCuts(first, names, starts);
    ASSERT_EQ(cuts.size(), starts.size() - 1);
    const QString sheet = qEnvironmentVariable("MONTAVIO_MOVIE_CUTS", QStringLiteral("movie-cuts.png"));
    EXPECT_TRUE(drawCuts(first, cuts).save(sheet)) << sheet.toStdString();
    for (const MovieCut& cut : cuts) {
        EXPECT_LE(cut.jump, kCutOverAround * cut.around + kCutNoise)
            << cut.before.toStdString() << " into " << cut.after.toStdString() << " at frame " << cut.firstFrameAfter
            << ": the cut changes the picture by " << cut.jump << ", the frames around it by at most " << cut.around;
    }
}

} // namespace
