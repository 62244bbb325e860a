// A save killed at any moment leaves the previous project file whole: a child process (this test
// program, started with "--save-loop <file>") saves two versions of a large project in turn, and
// is killed while it writes.
#include "DocumentFixture.h"

#include "DocumentSaveLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <filesystem>
#include <string>
#include <cstdio>

namespace {

constexpr int kPhotos = 600;

std::vector<KDSlideshowPtr> versions()
{
    return {sampleProject(kPhotos, 1, QStringLiteral("a")), sampleProject(kPhotos + 1, 1, QStringLiteral("b"))};
}

} // namespace

int runDocumentSaveLoop(const QString& path)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    FakeQuestions questions;
    FakeProgress progress;
    auto slideshows = std::make_shared<SlideshowArray>();
    slideshows->append(std::make_shared<KDSlideshow>());
    Document document(slideshows, {progress, questions});
    const auto projects = versions();
    for (int round = 0;; ++round) {
        slideshows->at(0)->copyFromSlideshow(*projects[static_cast<size_t>(round % 2)]);
        if (!document.writeToFile(path, Document::SaveOperation::Save))
            return 2;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}

namespace {

// Whether the process holds a file of the folder open: a save under way (the temporary file may
// have no name until it is renamed over the project).
bool isWritingInto(qint64 pid, const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const auto target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(folder + '/'))
            return true;
    }
    return false;
}

// Files in the folder other than the project: temporary files of a write that was cut off.
QStringList strayFiles(const QDir& folder, const QString& project)
{
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    names.removeAll(project);
    return names;
}

TEST(DocumentSaveKillTest, AKilledSaveLeavesThePreviousProjectWhole)
{
    // On a disk folder rather than a memory one, so that writing and syncing take their time.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString project = QStringLiteral("Big.montavio");
    const QString file = dir.filePath(project);
    const auto expected = versions();
    const QStringList first = photoPaths(*expected[0]);
    const QStringList second = photoPaths(*expected[1]);

    // A loaded machine slows the child down: the attempts stop after a minute and a half.
    QElapsedTimer budget;
    budget.start();
    int cutOffWrites = 0;
    for (int attempt = 0; attempt < 10 && cutOffWrites < 2 && budget.elapsed() < 90000; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), file});
        ASSERT_TRUE(child.waitForStarted());
        // At least one whole save first.
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(60000));
        // Then kill it the moment the next write has the file open.
        QElapsedTimer waited;
        waited.start();
        bool writing = false;
        while (!writing && waited.elapsed() < 5000)
            writing = isWritingInto(child.processId(), dir.path().toStdString());
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        if (writing)
            ++cutOffWrites;

        const auto read = ProjectArchive::readDocumentFile(file);
        ASSERT_TRUE(read) << read.error().toStdString();
        ASSERT_EQ(read.value().size(), 1u);
        const QStringList paths = photoPaths(*read.value().front());
        EXPECT_TRUE(paths == first || paths == second);
        for (const QString& stray : strayFiles(dir.path(), project))
            QFile::remove(dir.filePath(stray));
    }
    // The kills did land while a write was under way.
    EXPECT_GT(cutOffWrites, 0);
}

} // namespace
