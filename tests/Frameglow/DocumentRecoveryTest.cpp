// Autosave and recovery through the document controller: copies apart from the user's file, one
// per program and project, made a moment after the changes stop and never while a save question
// is open; offered back after a crash newest first, set aside rather than deleted; a failing
// place falls back on the next and the user hears of it once. Saving over a file someone else
// changed asks first.
#include "DocumentFixture.h"

#include <ProgramInstance.h>
#include <RecoveryStore.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// A run of the program that is not running any more: pid 1 started at another time.
const QString kEndedRun = QStringLiteral("1-999999999");

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentRecoveryTest : public DocumentTest {
protected:
    // A controller of another run over the same recovery folders, with its window's slideshow.
    struct Run {
        FakeQuestions questions;
        FakeProgress progress;
        std::unique_ptr<MyDocumentController> controller;
        Document& document() { return *controller->currentDocument(); }
    };

    std::unique_ptr<Run> startRun(const QString& instance, QStringList folders = {}, int delayMs = 50)
    {
        auto run = std::make_unique<Run>();
        MyDocumentController::Parts parts {run->questions,
                                           [r = run.get()](SlideshowArrayPtr slideshows) {
                                               return std::make_unique<HBDocument>(
                                                   std::move(slideshows), Document::Parts {r->progress, r->questions});
                                           },
                                           folders.isEmpty() ? QStringList {recoveryFolder()} : folders};
        parts.autosaveDelayMs = delayMs;
        parts.autosaveLongestWaitMs = delayMs * 4;
        parts.instance = instance;
        run->controller = std::make_unique<MyDocumentController>(std::move(parts));
        run->controller->openUntitledDocument().slideshows()->append(std::make_shared<KDSlideshow>());
        return run;
    }

    QString recoveryFolder() const { return path(QStringLiteral("Recovery")); }

    // An edit as the timeline makes one: the project changes and counts one change more.
    static void edit(Document& document, int photos, const QString& tag = QStringLiteral("a"))
    {
        document.firstSlideshow()->copyFromSlideshow(*sampleProject(photos, 0, tag));
        document.updateChangeCount(Document::Change::Done);
    }

    static qsizetype photosIn(const QString& file)
    {
        const auto read = ProjectArchive::readDocumentFile(file);
        return read && !read.value().empty() ? photoPaths(*read.value().front()).size() : -1;
    }
};

TEST_F(DocumentRecoveryTest, AutosaveCopiesTheProjectAMomentAfterTheChangesNeverOverTheUsersFile)
{
    auto run = startRun(kEndedRun);
    MyDocumentController& controller = *run->controller;
    edit(run->document(), 3);
    run->questions.pathToSave = path(QStringLiteral("Kept.montavio"));
    ASSERT_TRUE(controller.saveDocument());
    const QByteArray saved = contentOf(path(QStringLiteral("Kept.montavio")));

    // Edits, then quiet: the copy follows a moment later, in the recovery folder only, named for
    // this run and this project; the project stays edited.
    edit(run->document(), 7);
    const QString copy = controller.recoveryPath();
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(kEndedRun + QStringLiteral("_Kept-")));
    EXPECT_FALSE(QFile::exists(copy));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(copy); }, 5000));
    controller.finishAutosaves();
    EXPECT_EQ(photosIn(copy), 7);
    EXPECT_EQ(contentOf(path(QStringLiteral("Kept.montavio"))), saved);
    EXPECT_TRUE(run->document().isDocumentEdited());

    // Changes that never stop still get their copy within the longest wait.
    const QByteArray before = contentOf(copy);
    QElapsedTimer editing;
    editing.start();
    int photos = 8;
    while (contentOf(copy) == before && editing.elapsed() < 3000) {
        edit(run->document(), photos++);
        QTest::qWait(20);
    }
    EXPECT_NE(contentOf(copy), before);

    // Saving takes the copy away, and nothing is copied for an unedited project.
    ASSERT_TRUE(controller.saveDocument());
    controller.finishAutosaves();
    QTest::qWait(200);
    controller.finishAutosaves();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QDir(recoveryFolder()).entryList({QStringLiteral("*.montavio")}, QDir::Files).isEmpty());
}

TEST_F(DocumentRecoveryTest, NoCopyIsMadeWhileTheSaveQuestionIsOpenAndDontSaveLeavesNone)
{
    auto run = startRun(kEndedRun);
    MyDocumentController& controller = *run->controller;
    run->questions.pathToSave = path(QStringLiteral("Mine.montavio"));
    edit(run->document(), 2);
    ASSERT_TRUE(controller.saveDocument());
    const QByteArray saved = contentOf(path(QStringLiteral("Mine.montavio")));
    run->questions.holdSaveQuestion = true;

    // Quitting asks; the changes made before wait, uncopied, for the answer.
    edit(run->document(), 5);
    bool closing = false;
    controller.closeDocument([&](bool proceed) { closing = proceed; });
    ASSERT_TRUE(run->questions.heldSaveQuestion);
    QTest::qWait(300);
    controller.finishAutosaves();
    EXPECT_FALSE(QFile::exists(controller.recoveryPath()));

    // Cancel keeps the changes, and their copy follows.
    run->questions.answerHeldSaveQuestion(SaveAnswer::Cancel);
    EXPECT_FALSE(closing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(controller.recoveryPath()); }, 5000));

    // Don't Save throws them away: the user's file as saved and no copy left behind.
    controller.closeDocument([&](bool proceed) { closing = proceed; });
    QTest::qWait(300);
    run->questions.answerHeldSaveQuestion(SaveAnswer::DontSave);
    EXPECT_TRUE(closing);
    controller.finishAutosaves();
    EXPECT_TRUE(QDir(recoveryFolder()).entryList({QStringLiteral("*.montavio")}, QDir::Files).isEmpty());
    EXPECT_EQ(contentOf(path(QStringLiteral("Mine.montavio"))), saved);
}

TEST_F(DocumentRecoveryTest, CopiesOfEndedRunsAreOfferedNewestFirstAndSetAsideWhenNotRestored)
{
    // Three runs that ended with edits: an untitled project, a saved one, and a copy that is
    // damaged.
    {
        auto untitled = startRun(QStringLiteral("1-111"));
        edit(untitled->document(), 2, QStringLiteral("u"));
        untitled->controller->autosave();
        untitled->controller->finishAutosaves();
    }
    QTest::qWait(20);
    const QString trip = writeProject(QStringLiteral("Trip.montavio"), {sampleProject(1, 0)});
    {
        auto saved = startRun(QStringLiteral("1-222"));
        ASSERT_TRUE(saved->controller->openDocumentAtPath(trip));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saved->controller->isBusy(); }));
        edit(saved->document(), 4, QStringLiteral("t"));
        saved->controller->autosave();
        saved->controller->finishAutosaves();
    }
    QTest::qWait(20);
    const QString damaged = QDir(recoveryFolder()).filePath(QStringLiteral("1-333_Untitled.montavio"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project");
    }
    // A copy of a program still running (this one) is not offered.
    auto running = startRun(ProgramInstance::current());
    edit(running->document(), 1);
    running->controller->autosave();
    running->controller->finishAutosaves();

    // The next start: the damaged copy is named and kept aside, the saved project is set aside,
    // the untitled one is restored; each offer names its project.
    auto next = startRun(QStringLiteral("1-444"));
    next->questions.recover = true;
    next->controller->offerRecovery();
    ASSERT_EQ(next->questions.offered.size(), 2u);
    EXPECT_EQ(next->questions.offered[0].path, damaged);
    EXPECT_EQ(next->questions.offered[1].name, QStringLiteral("Trip"));
    EXPECT_EQ(next->questions.offered[1].projectPath, trip);
    // The restored project's photos are not on this machine: they are named after it opens.
    ASSERT_EQ(next->questions.errors.size(), 2);
    EXPECT_TRUE(next->questions.errors[1].contains(QStringLiteral("/photos/t/IMG_3.jpg")));
    const QString aside = QDir(recoveryFolder()).filePath(QStringLiteral("Set aside/1-333_Untitled.montavio"));
    EXPECT_TRUE(next->questions.errors[0].contains(aside)) << next->questions.errors[0].toStdString();
    EXPECT_TRUE(QFile::exists(aside));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next->controller->isBusy(); }));
    // Restored: the project of its file, edited, the copy now this run's.
    EXPECT_EQ(next->document().documentPath(), trip);
    EXPECT_TRUE(next->document().isDocumentEdited());
    EXPECT_EQ(photoPaths(*next->document().firstSlideshow()).size(), 4);
    EXPECT_TRUE(QFile::exists(next->controller->recoveryPath()));
    QTest::qWait(200);
    next->controller->finishAutosaves();
    next.reset();

    // The untitled copy waits for the start after; "Set Aside" moves it, never deletes it.
    auto third = startRun(QStringLiteral("1-555"));
    third->controller->offerRecovery();
    ASSERT_EQ(third->questions.offered.size(), 2u);
    EXPECT_EQ(third->questions.offered[0].name, QStringLiteral("Trip"));
    EXPECT_EQ(third->questions.offered[1].name, QStringLiteral("Untitled"));
    EXPECT_TRUE(third->questions.offered[1].projectPath.isEmpty());
    EXPECT_EQ(QDir(recoveryFolder()).entryList({QStringLiteral("*.montavio")}, QDir::Files),
              QStringList {QFileInfo(running->controller->recoveryPath()).fileName()});
    EXPECT_EQ(QDir(recoveryFolder() + QStringLiteral("/Set aside")).entryList({QStringLiteral("*.montavio")}, QDir::Files).size(), 3);
    EXPECT_EQ(photosIn(QDir(recoveryFolder()).filePath(QStringLiteral("Set aside/1-111_Untitled.montavio"))), 2);
}

TEST_F(DocumentRecoveryTest, AFailingPlaceFallsBackOnTheNextAndTheUserHearsOnce)
{
    // The preferred place is taken by a file: the folder cannot be made there.
    const QString blocked = path(QStringLiteral("blocked"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString fallback = path(QStringLiteral("fallback"));
    auto run = startRun(kEndedRun, {blocked, fallback});
    for (int round = 0; round < 3; ++round) {
        edit(run->document(), 2 + round);
        run->controller->autosave();
        run->controller->finishAutosaves();
        QTest::qWait(0);
    }
    ASSERT_EQ(run->questions.errors.size(), 1);
    EXPECT_TRUE(run->questions.errors[0].contains(fallback)) << run->questions.errors[0].toStdString();
    EXPECT_EQ(photosIn(QDir(fallback).filePath(QFileInfo(run->controller->recoveryPath()).fileName())), 4);

    // No place at all: the user hears that the changes are not autosaved, once.
    auto stuck = startRun(kEndedRun, {blocked});
    for (int round = 0; round < 2; ++round) {
        edit(stuck->document(), 2 + round);
        stuck->controller->autosave();
        stuck->controller->finishAutosaves();
        QTest::qWait(0);
    }
    ASSERT_EQ(stuck->questions.errors.size(), 1);
    EXPECT_TRUE(stuck->questions.errors[0].contains(QStringLiteral("autosaved"))) << stuck->questions.errors[0].toStdString();
}

TEST_F(DocumentRecoveryTest, SavingOverAFileSomeoneElseChangedAsksFirst)
{
    addWindowSlideshow();
    const QString file = writeProject(QStringLiteral("Shared.montavio"), {sampleProject(2, 0)});
    ASSERT_TRUE(controller_->openDocumentAtPath(file));
    waitForMerge();
    document().firstSlideshow()->copyFromSlideshow(*sampleProject(5, 0));
    document().updateChangeCount(Document::Change::Done);

    // Another program saves the project meanwhile.
    writeProject(QStringLiteral("Shared.montavio"), {sampleProject(9, 0, QStringLiteral("other"))});
    const QByteArray theirs = contentOf(file);

    questions_.changedFileAnswer = ChangedFileAnswer::Cancel;
    EXPECT_FALSE(controller_->saveDocument());
    EXPECT_EQ(questions_.changedFiles, QStringList {file});
    EXPECT_EQ(contentOf(file), theirs);
    EXPECT_TRUE(document().isDocumentEdited());

    questions_.changedFileAnswer = ChangedFileAnswer::SaveAs;
    questions_.pathToSave = path(QStringLiteral("Mine.montavio"));
    ASSERT_TRUE(controller_->saveDocument());
    EXPECT_EQ(contentOf(file), theirs);
    EXPECT_EQ(photosIn(path(QStringLiteral("Mine.montavio"))), 5);

    // Saved by this program, the file is this program's again: the next save asks nothing.
    questions_.changedFiles.clear();
    document().updateChangeCount(Document::Change::Done);
    ASSERT_TRUE(controller_->saveDocument());
    EXPECT_TRUE(questions_.changedFiles.isEmpty());

    // Save Anyway writes over the other program's version.
    writeProject(QStringLiteral("Mine.montavio"), {sampleProject(1, 0)});
    questions_.changedFileAnswer = ChangedFileAnswer::SaveOver;
    document().updateChangeCount(Document::Change::Done);
    ASSERT_TRUE(controller_->saveDocument());
    EXPECT_EQ(questions_.changedFiles.size(), 1);
    EXPECT_EQ(photosIn(path(QStringLiteral("Mine.montavio"))), 5);
}

} // namespace
