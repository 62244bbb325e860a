// Ends the user did not choose: the system ending the program during a build (logout,
// shutdown), and two programs started at once on one project.
#include "FaultFixture.h"

#include <KDSlideshow.h>

#include <QDirIterator>

namespace {

class EndFaultsTest : public FaultTest {};

TEST_F(EndFaultsTest, ABuildEndedBySigtermOrKilledLeavesNoMovieAndKeepsTheChanges)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        QDir(path(QStringLiteral("state"))).removeRecursively();
        const QString file = path(QStringLiteral("projects/Trip.montavio"));
        auto run = start();
        run->command(QStringLiteral("saveas ") + file);
        run->command(QStringLiteral("edit 3"));
        ASSERT_TRUE(run->command(QStringLiteral("save")).contains(QStringLiteral("saved yes")));
        const QByteArray saved = contentOf(file);

        // An edit the user has not saved (copied a moment later), then a long movie: the system
        // ends the program, or it crashes, while the movie is being written.
        run->command(QStringLiteral("edit 60"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return copiesIn().size() == 1 && photosIn(copyPath(copiesIn()[0])) == 60; }, 10000));
        const QString movies = path(QStringLiteral("movies"));
        run->command(QStringLiteral("build ") + movies + QStringLiteral("/Trip.mov"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return isWritingInto(run->pid(), movies); }, 30000))
            << run->lines.join(u'\n').toStdString();
        run->signal(signal);
        if (signal == SIGTERM) {
            // Ended as Quit ends, at once, the partial movie gone with it.
            EXPECT_TRUE(run->endedNormally(15000));
            EXPECT_EQ(filesBesides(movies, {}), QStringList {});
        }
        run->process().waitForFinished();
        EXPECT_EQ(run->lines.filter(QRegularExpression(QStringLiteral("^(built|failed)"))), QStringList {});

        // The next start: no movie, whole or partial; the file as saved; the edit offered.
        EXPECT_EQ(contentOf(file), saved);
        auto next = start();
        EXPECT_EQ(next->lines.contains(QStringLiteral("cleaned 1")), signal == SIGKILL) << next->lines.join(u'\n').toStdString();
        EXPECT_EQ(filesBesides(movies, {}), QStringList {});
        const QStringList reports = next->command(QStringLiteral("recover yes"));
        EXPECT_TRUE(reports.contains(QStringLiteral("project 60 yes ") + file)) << reports.join(u'\n').toStdString();
        next->command(QStringLiteral("quit"));
        EXPECT_TRUE(next->endedNormally());
    }
}

// The program itself, started twice at the same moment on one project.
class TwoProgramsFaultTest : public FaultTest {
protected:
    void startProgram(QProcess& program, const QStringList& arguments)
    {
        program.setProcessEnvironment(environment_);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(MONTAVIO_PROGRAM), arguments);
    }
};

TEST_F(TwoProgramsFaultTest, TwoStartsAtOnceOnOneProjectMakeOneProgramThatOpensIt)
{
    const QString file = path(QStringLiteral("projects/Trip.montavio"));
    auto slideshow = std::make_shared<KDSlideshow>();
    ASSERT_TRUE(ProjectArchive::writeDocumentFile(file, {slideshow}, QStringLiteral("1.0")));
    const QByteArray saved = contentOf(file);

    QProcess first;
    QProcess second;
    startProgram(first, {file});
    startProgram(second, {file});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());

    // One of them hands the project to the other and ends; the other runs on.
    QElapsedTimer waited;
    waited.start();
    while (first.state() == QProcess::Running && second.state() == QProcess::Running && waited.elapsed() < 60000)
        QTest::qWait(50);
    QProcess& gone = first.state() == QProcess::Running ? second : first;
    QProcess& running = &gone == &first ? second : first;
    ASSERT_EQ(gone.state(), QProcess::NotRunning) << "both programs still run";
    EXPECT_EQ(gone.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gone.exitCode(), 0);
    // The running one opens the project for itself and again as it is handed over.
    QByteArray log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            log += running.readAll();
            return log.count("opening " + file.toUtf8()) == 2;
        },
        60000))
        << log.toStdString();
    ASSERT_EQ(running.state(), QProcess::Running);

    // Ended by the system: it ends by itself, the project untouched and nothing to recover.
    ::kill(static_cast<pid_t>(running.processId()), SIGTERM);
    ASSERT_TRUE(running.state() == QProcess::NotRunning || running.waitForFinished(30000)) << (log + running.readAll()).toStdString();
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_EQ(contentOf(file), saved);
    EXPECT_EQ(copiesIn(), QStringList {});

    // The project was opened once, in the program that ran: it heads Open Recent.
    bool listed = false;
    for (QDirIterator it(path(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        if (contentOf(it.next()).contains(file.toUtf8()))
            listed = true;
    }
    EXPECT_TRUE(listed) << "the project is not among the recent projects";
}

TEST_F(TwoProgramsFaultTest, AProjectHandedOverWhileAnotherOpensOpensAfterIt)
{
    // A large project takes its time to open; another is handed over meanwhile.
    const QString large = path(QStringLiteral("projects/Large.montavio"));
    const QString small = path(QStringLiteral("projects/Small.montavio"));
    ASSERT_TRUE(writeProjectFile(large, path(QStringLiteral("photos")), 400));
    ASSERT_TRUE(writeProjectFile(small, path(QStringLiteral("photos")), 2));
    QProcess running;
    startProgram(running, {large});
    QByteArray log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            log += running.readAll();
            return log.contains("opening " + large.toUtf8());
        },
        60000));
    QProcess second;
    startProgram(second, {small});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);

    // The second project opens once the first is in: Open Recent has it first.
    const auto recentFirst = [&] {
        for (QDirIterator it(path(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QByteArray settings = contentOf(it.next());
            const qsizetype at = settings.indexOf(small.toUtf8());
            if (at >= 0 && at < settings.indexOf(large.toUtf8()))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(recentFirst, 60000)) << "the handed-over project was not opened";
    ::kill(static_cast<pid_t>(running.processId()), SIGTERM);
    ASSERT_TRUE(running.state() == QProcess::NotRunning || running.waitForFinished(30000));
    EXPECT_EQ(running.exitCode(), 0);
}

} // namespace
