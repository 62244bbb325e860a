// A project built through the sheet with the real movie builder and the skin's compositions,
// read back with ffprobe and ffmpeg.
#include "ExportFixture.h"

#include <ExportMessages.h>
#include <ExportWindowController.h>
#include <FileReveal.h>
#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDTitle.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>

#include <QColor>
#include <QFileInfo>
#include <QProgressBar>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the outcome of the build in two strings that stay empty until the sheet reports success or
// failure, which is what the test polls. A question about stopping is dropped unanswered, so a
// test using this class must not cancel.
class RecordingMessages final : public ExportMessages {
public:
    void askToStop(std::function<void(bool)>) override {}
    void offerToShow(const QString& path, std::function<void(bool)>) override { offeredPath = path; }
    // A failure without a reason becomes "(none)", because the test reads an empty string as "no
    // failure yet" and would otherwise wait out its full time limit.
    void showFailure(const QString& reason) override { failure = reason.isEmpty() ? QStringLiteral("(none)") : reason; }
    void showHandoffError(const QString&, const QString&) override {}
    QString offeredPath;
    QString failure;
};

// Returns standard output only. A program that can't start or runs past 60 s fails the test
// without ending it, so callers still check the size or shape of what comes back.
QByteArray runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return process.readAllStandardOutput();
}

class ExportBuildTest : public ExportSettingsTest {};

} // namespace

TEST_F(ExportBuildTest, ASlideshowWithASharedPhotoAndATitleBuildsToAPlayableMovie)
{
    QTemporaryDir dir;
    // EXPECT and not ASSERT inside, because ASSERT can only return from a void function and this
    // one hands back a cell.
    const auto photo = [&dir](const QString& name, QColor colour) {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        auto cell = std::make_shared<KDImage>();
        cell->setPath(path);
        return cell;
    };
    const auto effect = [](const QString& name, double start, std::vector<KDImagePtr> cells) {
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(name);
        // The count is taken before the cells are moved away below; read afterwards it could be 0.
        object->setNeedImageCount(static_cast<qint64>(cells.size()));
        object->setTrackStart(start);
        object->setDuration(0.5);
        object->setImages(std::move(cells));
        return object;
    };
    const KDImagePtr red = photo(QStringLiteral("red.png"), QColor(220, 40, 40));
    const KDImagePtr blue = photo(QStringLiteral("blue.png"), QColor(40, 60, 220));
    auto slideshow = std::make_shared<KDSlideshow>();
    // The timeline is red alone for 0..0.5 s, red to blue for 0.5..1.0 s and blue alone for
    // 1.0..1.5 s. The still parts and the dissolve share the same cell objects.
    slideshow->videoTrack()->addMedia(effect(QStringLiteral("None"), 0.0, {red}));
    slideshow->videoTrack()->addMedia(effect(QStringLiteral("Dissolve"), 0.5, {red, blue}));
    slideshow->videoTrack()->addMedia(effect(QStringLiteral("None"), 1.0, {blue}));
    // A title template's composition comes from the title catalogue.
    auto title = std::make_shared<KDTitle>();
    title->setQuartzName(QStringLiteral("Centered Fade"));
    title->setTrackStart(0.0);
    title->setDuration(0.3);
    title->setTextArray({QStringLiteral("Hi")});
    title->setFontName(QStringLiteral("DejaVu Sans"));
    title->setFontSize(12);
    slideshow->titleTrackAtIndex(0)->addMedia(title);
    auto slideshows = std::make_shared<SlideshowArray>();
    slideshows->append(slideshow);

    RecordingMessages messages;
    ExportWindowController::Parts parts;
    // The sheet gets a plain pointer, so the recorder is declared first and outlives it.
    parts.messages = &messages;
    ExportWindowController sheet(nullptr, parts);
    const QString path = dir.filePath(QStringLiteral("Two Photos.mp4"));
    sheet.setSlideshows(slideshows);
    sheet.setExportFilePath(path);
    sheet.setExportFormat(QStringLiteral("mp4"));
    sheet.setExportResolution(QSizeF(96, 54));
    sheet.setExportQuality(512);
    sheet.begin();
    // Either outcome ends the wait, so a failed build shows its reason at once instead of after
    // two minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.offeredPath.isEmpty() || !messages.failure.isEmpty(); }, 120000));
    ASSERT_TRUE(messages.failure.isEmpty()) << messages.failure.toStdString();
    EXPECT_EQ(messages.offeredPath, path);
    EXPECT_GT(sheet.progressIndicator()->value(), 90);

    // With -count_frames ffprobe decodes the stream and counts what it reads, rather than
    // repeating a figure from the file's header. The JSON holds the count as a string, hence the
    // conversion through text below.
    const auto probe = QJsonDocument::fromJson(runProgram(QStringLiteral("ffprobe"),
        {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries", "stream=nb_read_frames", "-of", "json", path}));
    const QJsonArray streams = probe[QStringLiteral("streams")].toArray();
    ASSERT_EQ(streams.size(), 1);
    // Frames at n x 1001/30000 s below 1.5 s.
    EXPECT_EQ(streams[0].toObject()[QStringLiteral("nb_read_frames")].toString().toInt(), 45);

    const QByteArray raw = runProgram(QStringLiteral("ffmpeg"),
        {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Packed RGB without row padding: 96 x 54 x 3 = 15552 bytes a frame. The size check that
    // follows also keeps the pointer arithmetic in `centre` within the buffer for frames 0 to 44.
    const qsizetype frameBytes = 96 * 54 * 3;
    ASSERT_EQ(raw.size(), 45 * frameBytes);
    const auto centre = [&](int frame) {
        // Row 27, column 48 is the middle pixel, (27 x 96 + 48) x 3 = 7920 bytes into its frame.
        const auto* p = reinterpret_cast<const uchar*>(raw.constData()) + frame * frameBytes + (27 * 96 + 48) * 3;
        return QColor(p[0], p[1], p[2]);
    };
    // Frame 5 is at 0.167 s, in the red part, and frame 42 at 1.401 s, in the blue part. Both
    // source colours have 220 in the tested channel; the limit of 180 leaves room for lossy
    // compression and colour conversion.
    EXPECT_GT(centre(5).red(), 180) << centre(5).name().toStdString();
    EXPECT_GT(centre(42).blue(), 180) << centre(42).name().toStdString();
    // The dissolve's middle lies between its two photos.
    const QColor middle = centre(22);
    EXPECT_GT(middle.red(), 70);
    EXPECT_GT(middle.blue(), 70);
}

// Asks the program's own catalogue, so it fails when a composition file is absent from where the
// catalogue points. An unknown name must give an empty path, not a path to a file that doesn't
// exist.
TEST(ExportCatalogueTest, EffectsAndTitleTemplatesFindTheirCompositions)
{
    const auto catalogue = ExportDataSource::programCatalogue();
    EXPECT_TRUE(QFileInfo(catalogue.pathByName(QStringLiteral("Dissolve"))).isFile());
    EXPECT_TRUE(QFileInfo(catalogue.pathByName(QStringLiteral("Centered Fade"))).isFile());
    EXPECT_TRUE(catalogue.pathByName(QStringLiteral("No Such Effect")).isEmpty());
    EXPECT_EQ(catalogue.imageCountByName(QStringLiteral("Dissolve")), 2);
}
