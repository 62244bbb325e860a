// Faults while the user's work is saved and copied: a run killed in the middle of a save or of an
// autosave, a disk that is full, a folder that cannot be written, and the question on quitting.
// Each checks that the user's file holds what the user last saved and that the recovery copy
// holds what the user last did, offered at the next start.
#include "FaultFixture.h"

#include <FileErrors.h>

namespace {

const QString kProject = QStringLiteral("Trip.montavio");

class SaveFaultsTest : public FaultTest {
protected:
    QString project() const { return path(QStringLiteral("projects/") + kProject); }

    // A run with the project saved holding `photos` photos.
    std::unique_ptr<ChildRun> startWithSavedProject(int photos, const QString& file)
    {
        auto run = start();
        run->command(QStringLiteral("saveas ") + file);
        run->command(QStringLiteral("edit %1").arg(photos));
        EXPECT_TRUE(run->command(QStringLiteral("save")).contains(QStringLiteral("saved yes")));
        return run;
    }

    // The next start restores what it offers; answers the offers and the project it ends with.
    QStringList restoreAtNextStart(const QString& answer = QStringLiteral("yes"))
    {
        auto next = start();
        QStringList reports = next->command(QStringLiteral("recover ") + answer);
        next->send(QStringLiteral("quit"));
        EXPECT_TRUE(next->endedNormally());
        reports.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("done")); });
        return reports;
    }
};

TEST_F(SaveFaultsTest, AKillDuringASaveLeavesTheFileWholeAndTheChangesOffered)
{
    QElapsedTimer budget;
    budget.start();
    bool cutOff = false;
    for (int attempt = 0; attempt < 6 && !cutOff && budget.elapsed() < 60000; ++attempt) {
        SCOPED_TRACE(attempt);
        QFile::remove(project());
        auto run = startWithSavedProject(3, project());
        const QByteArray saved = contentOf(project());
        // A large edit; a moment later its copy is there, though nobody asked for it.
        run->command(QStringLiteral("edit 3000"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return copiesIn().size() == 1 && photosIn(copyPath(copiesIn()[0])) == 3000; }, 10000));
        // Save, killed while it writes.
        run->send(QStringLiteral("save"));
        QElapsedTimer waited;
        waited.start();
        while (!cutOff && waited.elapsed() < 5000)
            cutOff = isWritingInto(run->pid(), path(QStringLiteral("projects")));
        run->signal(SIGKILL);
        run->process().waitForFinished();
        if (!cutOff) {
            // The save was over before the kill landed: nothing to see in this attempt.
            EXPECT_EQ(photosIn(project()), 3000);
            QDir(path(QStringLiteral("state/montavio/Recovery"))).removeRecursively();
            continue;
        }
        // The file is as last saved; the edit is offered back, belonging to the file.
        EXPECT_EQ(contentOf(project()), saved);
        const QStringList reports = restoreAtNextStart();
        EXPECT_EQ(reports.filter(QStringLiteral("offered")), QStringList {QStringLiteral("offered Trip|") + project()});
        EXPECT_TRUE(reports.contains(QStringLiteral("project 3000 yes ") + project())) << reports.join(u'\n').toStdString();
        // The start removed the save's half-written file.
        EXPECT_EQ(filesBesides(path(QStringLiteral("projects")), {kProject}), QStringList {});
    }
    EXPECT_TRUE(cutOff) << "no kill landed during a save";
}

TEST_F(SaveFaultsTest, AKillDuringAnAutosaveLeavesTheFileAndAWholeCopy)
{
    auto run = startWithSavedProject(3, project());
    const QByteArray saved = contentOf(project());
    // Edits copied one after the other (40 and 41 photos in turn), killed while a copy is written.
    run->send(QStringLiteral("autosaveloop"));
    ASSERT_FALSE(run->waitFor(QStringLiteral("copied 2")).isEmpty());
    const QString recovery = path(QStringLiteral("state/montavio/Recovery"));
    QElapsedTimer waited;
    waited.start();
    bool cutOff = false;
    while (!cutOff && waited.elapsed() < 5000)
        cutOff = isWritingInto(run->pid(), recovery);
    run->signal(SIGKILL);
    run->process().waitForFinished();
    EXPECT_TRUE(cutOff) << "the kill landed between two copies";

    EXPECT_EQ(contentOf(project()), saved);
    const QStringList reports = restoreAtNextStart();
    EXPECT_EQ(reports.filter(QStringLiteral("offered")), QStringList {QStringLiteral("offered Trip|") + project()});
    EXPECT_TRUE(reports.contains(QStringLiteral("project 40 yes ") + project())
                || reports.contains(QStringLiteral("project 41 yes ") + project()))
        << reports.join(u'\n').toStdString();
    EXPECT_EQ(filesBesides(path(QStringLiteral("projects")), {kProject}), QStringList {});
}

TEST_F(SaveFaultsTest, AFullDiskKeepsTheFileAndTheChangesAndSaysSo)
{
    // The projects and the state folder on a small disk that is then filled.
    SmallDisk disk(path(QStringLiteral("full")));
    if (!disk.isMounted())
        GTEST_SKIP() << "a small disk for this test is mounted only when the test may mount (as root)";
    environment_.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("full/state")));
    const QString file = path(QStringLiteral("full/") + kProject);
    auto run = startWithSavedProject(3, file);
    const QByteArray saved = contentOf(file);
    disk.fill();

    // The copy cannot go to the state folder: it goes to the cache folder, and the user hears it
    // once. Save fails with the reason and keeps the file.
    run->command(QStringLiteral("edit 1500"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copiesIn(QStringLiteral("cache")).size() == 1; }, 10000));
    run->command(QStringLiteral("edit 1501"));
    QStringList reports = run->command(QStringLiteral("save"));
    EXPECT_TRUE(reports.contains(QStringLiteral("saved no")));
    const QStringList errors = (run->lines).filter(QRegularExpression(QStringLiteral("^error ")));
    ASSERT_EQ(errors.size(), 2) << run->lines.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(path(QStringLiteral("cache")))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(mv::plainFileError(ENOSPC))) << errors[1].toStdString();
    EXPECT_EQ(contentOf(file), saved);
    EXPECT_EQ(filesBesides(path(QStringLiteral("full")), {kProject, QStringLiteral("filler")}), QStringList {});

    // Ended by the system: the last copy has the last edit, offered at the next start.
    run->signal(SIGTERM);
    EXPECT_TRUE(run->endedNormally());
    EXPECT_EQ(photosIn(copyPath(copiesIn(QStringLiteral("cache")).value(0), QStringLiteral("cache"))), 1501);
    reports = restoreAtNextStart();
    EXPECT_TRUE(reports.contains(QStringLiteral("project 1501 yes ") + file)) << reports.join(u'\n').toStdString();
    EXPECT_EQ(contentOf(file), saved);
}

TEST_F(SaveFaultsTest, AFolderThatCannotBeWrittenKeepsTheFileAndTheChangesAndSaysSo)
{
    // A read-only disk as root (who may write into any folder), a closed folder for others.
    const QString folder = path(QStringLiteral("locked"));
    SmallDisk disk(folder);
    if (::geteuid() == 0 && !disk.isMounted())
        GTEST_SKIP() << "as root a folder is made read-only by mounting a small disk, which this test may not do";
    const QString file = folder + QLatin1Char('/') + kProject;
    auto run = startWithSavedProject(3, file);
    const QByteArray saved = contentOf(file);
    if (disk.isMounted())
        ASSERT_TRUE(disk.makeReadOnly());
    else
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const int reason = disk.isMounted() ? EROFS : EACCES;

    run->command(QStringLiteral("edit 4"));
    QStringList reports = run->command(QStringLiteral("save"));
    EXPECT_TRUE(reports.contains(QStringLiteral("saved no")));
    ASSERT_EQ(reports.filter(QStringLiteral("error ")).size(), 1) << reports.join(u'\n').toStdString();
    EXPECT_TRUE(reports.filter(QStringLiteral("error "))[0].contains(mv::plainFileError(reason)));
    EXPECT_EQ(contentOf(file), saved);

    // Quitting asks; Save fails again and the program stays, the changes with it.
    run->command(QStringLiteral("answer save"));
    reports = run->command(QStringLiteral("close"));
    EXPECT_TRUE(reports.contains(QStringLiteral("close no"))) << reports.join(u'\n').toStdString();
    run->command(QStringLiteral("autosave"));
    EXPECT_EQ(photosIn(copyPath(copiesIn().value(0))), 4);

    run->signal(SIGKILL);
    run->process().waitForFinished();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contentOf(file), saved);
    reports = restoreAtNextStart();
    EXPECT_TRUE(reports.contains(QStringLiteral("project 4 yes ") + file)) << reports.join(u'\n').toStdString();
}

TEST_F(SaveFaultsTest, AutosaveThenQuitThenDontSaveLeavesTheFileAsSavedAndNoCopy)
{
    auto run = startWithSavedProject(5, project());
    const QByteArray saved = contentOf(project());

    // Two photos taken away, then time for the autosave: the copy has the edit, the file not.
    run->command(QStringLiteral("edit 3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copiesIn().size() == 1 && photosIn(copyPath(copiesIn()[0])) == 3; }, 10000));
    EXPECT_EQ(contentOf(project()), saved);

    // Quitting asks; while the question is open nothing writes the file.
    run->command(QStringLiteral("answer hold"));
    QStringList reports = run->command(QStringLiteral("close"));
    EXPECT_TRUE(reports.contains(QStringLiteral("asked")));
    QTest::qWait(4 * kAutosaveDelayMs);
    EXPECT_EQ(contentOf(project()), saved);

    // Don't Save: the file as saved, no copy left, nothing offered at the next start.
    reports = run->command(QStringLiteral("reply dontsave"));
    EXPECT_TRUE(reports.contains(QStringLiteral("close yes"))) << reports.join(u'\n').toStdString();
    run->command(QStringLiteral("quit"));
    EXPECT_TRUE(run->endedNormally());
    EXPECT_EQ(contentOf(project()), saved);
    EXPECT_EQ(copiesIn(), QStringList {});
    reports = restoreAtNextStart();
    EXPECT_EQ(reports.filter(QStringLiteral("offered")), QStringList {});
}

} // namespace
