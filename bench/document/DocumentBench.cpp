// Saving and opening a project of 1000 effect objects through the document controller, as the
// File menu does: the save writes through a temporary file and renames it; the open reads and
// checks the file, then merges it into the window's slideshow on a worker. Each time is the
// median of several runs; the peak memory is the process's over all of them.

#include <HBDocument.h>
#include <KDQuartzObject.h>
#include <MyDocumentController.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../support/BenchTiming.h"

namespace {

KDSlideshowPtr project(int objects)
{
    auto slideshow = std::make_shared<KDSlideshow>();
    slideshow->addSoundTrack();
    slideshow->addTitleTrack();
    std::vector<KDObjectPtr> items;
    KDImagePtr previous;
    int cells = 0;
    for (int i = 0; i < objects; ++i) {
        auto object = std::make_shared<KDQuartzObject>();
        // Even places hold a motion with one picture, odd places a transition with two. The first
        // object is a motion, so previous is set before a transition needs it.
        const bool transition = i % 2 == 1;
        object->setQuartzName(transition ? QStringLiteral("Dissolve") : QStringLiteral("Ken Burns"));
        object->setNeedImageCount(transition ? 2 : 1);
        auto cell = std::make_shared<KDImage>();
        // The number is padded to five digits: object 7 gets IMG_00007.jpg.
        cell->setPath(QStringLiteral("/home/user/Pictures/holiday/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        cell->setCropRect({0, 0.1875, 1, 0.625});
        cell->setBeginPosition({0, 0.1875, 1, 0.625});
        cell->setEndPosition({0.1, 0.25, 0.8, 0.5});
        ++cells;
        // A transition shares the cell of the object before it instead of copying it. Only the new
        // cell is counted, so cells ends equal to objects.
        object->setImages(transition ? std::vector<KDImagePtr> {previous, cell} : std::vector<KDImagePtr> {cell});
        previous = cell;
        // Objects follow each other without gaps, 4 apart and 4 long, so 1000 of them end at 4000.
        object->setTrackStart(4.0 * i);
        object->setDuration(4);
        items.push_back(object);
    }
    slideshow->videoTrack()->setMedias(std::move(items));
    slideshow->videoTrack()->setImageCellCount(cells);
    for (int i = 0; i < 20; ++i)
        slideshow->audioTrackAtIndex(0)->addAudio(QStringLiteral("/music/track%1.mp3").arg(i), 180);
    return slideshow;
}

// Answers every question at once and without a window, so the benchmark runs unattended. Errors
// still reach the error output.
class SilentQuestions final : public DocumentQuestions {
public:
    void askToSave(std::function<void(SaveAnswer)> answered) override { answered(SaveAnswer::DontSave); }
    std::optional<QString> chooseProjectToOpen() override { return std::nullopt; }
    // Hands back path, which main must fill in before the first save.
    std::optional<QString> chooseProjectSavePath(const QString&) override { return path; }
    bool offerRecovery(const RecoveryCopy&) override { return false; }
    ChangedFileAnswer askToSaveOverChangedFile(const QString&) override { return ChangedFileAnswer::SaveOver; }
    void showError(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
    void openURL(const QString&) override { }
    QString path;
};

class NoProgress final : public MergeProgress {
public:
    void start(const QString&) override { }
    void close() override { }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Settings live in memory only, so the run neither reads nor changes the user's own. This is
    // done before the controller is made.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir dir;
    SilentQuestions questions;
    questions.path = dir.filePath(QStringLiteral("Bench.montavio"));
    NoProgress progress;
    // The callback builds each document with references to progress and questions. Both are
    // declared before the controller and so are destroyed after it.
    MyDocumentController controller({questions,
                                     [&](SlideshowArrayPtr slideshows) {
                                         return std::make_unique<HBDocument>(std::move(slideshows),
                                                                             Document::Parts {progress, questions});
                                     },
                                     QStringList {dir.filePath(QStringLiteral("Recovery"))}});
    Document& document = controller.openUntitledDocument();
    // Kept beside the document's list so that the object count can be checked after all the saving
    // and opening.
    const auto live = project(1000);
    document.slideshows()->append(live);

    bool ok = true;
    const double save = bench::medianMs(9, [&] {
        // Marks the document as changed before each save, so every run starts from an edited
        // document, as a user's save would.
        document.updateChangeCount(Document::Change::Done);
        // Once a run fails, ok stays false and the && skips the remaining saves and opens.
        ok = ok && controller.saveDocument();
    });
    const double open = bench::medianMs(9, [&] {
        // Reads the file the saves above left, so this measurement has to come second.
        ok = ok && controller.openDocumentAtPath(questions.path);
        // The call returns while the worker may still be busy. Handling events here lets its
        // result reach this thread, and the measured time runs until the controller is idle.
        while (controller.isBusy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // One more pass handles events still queued when the controller became idle.
        QCoreApplication::processEvents();
    });
    // Opening merges into the slideshow live belongs to, so a count other than 1000 shows objects
    // lost or doubled on the way.
    if (!ok || live->videoTrack()->countOfMedias() != 1000) {
        std::fprintf(stderr, "the project did not save and open whole\n");
        return 1;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("project-bytes: %lld\n", static_cast<long long>(QFileInfo(questions.path).size()));
    std::printf("save-1000-objects-ms: %.2f\n", save);
    std::printf("open-1000-objects-ms: %.2f\n", open);
    // Linux gives ru_maxrss in kilobytes: 204800 prints as 200.0.
    std::printf("peak-memory-mb: %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
