/*
 * Turns lines read from standard input into calls on a document controller and an export sheet,
 * and prints what comes of them as lines on standard output. Input arrives through the event loop,
 * is gathered until a line is whole and then dispatched. Questions the controller asks are
 * answered from values that earlier commands stored, so a command such as "saveas" or "answer"
 * must come before the call that needs it. Crash clean-up comes before the controller is made, and
 * running work is joined before the sheet and controller go.
 */
#include "ProgramRun.h"

#include "PhotoProject.h"

#include <ExportMessages.h>
#include <ExportWindowController.h>
#include <HBDocument.h>
#include <KDSlideshow.h>
#include <MyDocumentController.h>
#include <ProgramHost.h>
#include <RunningWork.h>
#include <TerminationSignals.h>
#include <UnfinishedFiles.h>
#include <UserDefaults.h>

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

void report(const QString& line)
{
    // A message of several lines would reach the reader as several reports, the later ones without
    // their prefix, so line breaks become spaces.
    QString text = line;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\n", text.toLocal8Bit().constData());
    // Standard output to a pipe is buffered in blocks: without the flush the test would wait for a
    // report still held here, and SIGKILL would lose it.
    std::fflush(stdout);
}

// Any other word, "hold" among them, gives no answer, which askToSave takes as leaving the
// question open.
std::optional<SaveAnswer> saveAnswerNamed(const QString& name)
{
    if (name == QStringLiteral("save"))
        return SaveAnswer::Save;
    if (name == QStringLiteral("dontsave"))
        return SaveAnswer::DontSave;
    if (name == QStringLiteral("cancel"))
        return SaveAnswer::Cancel;
    return std::nullopt;
}

// The user's answers as the test gives them; messages go to the test as reports.
class ScriptedQuestions final : public DocumentQuestions {
public:
    void askToSave(std::function<void(SaveAnswer)> answered) override
    {
        if (!saveAnswer) {
            // The callback is kept for a later "reply", so the event loop goes on while the
            // question is open.
            held = std::move(answered);
            report(QStringLiteral("asked"));
            return;
        }
        answered(*saveAnswer);
    }
    std::optional<QString> chooseProjectToOpen() override { return std::nullopt; }
    // The path stays set after use; until the first "saveas" there is none to give.
    std::optional<QString> chooseProjectSavePath(const QString&) override { return pathToSave; }
    bool offerRecovery(const RecoveryCopy& copy) override
    {
        report(QStringLiteral("offered %1|%2").arg(copy.name, copy.projectPath));
        // One answer serves every copy offered in a pass, so it must be set before offerRecovery
        // is called.
        return recover;
    }
    ChangedFileAnswer askToSaveOverChangedFile(const QString&) override { return ChangedFileAnswer::Cancel; }
    void showError(const QString& message) override { report(QStringLiteral("error ") + message); }
    void openURL(const QString&) override {}

    std::optional<SaveAnswer> saveAnswer = SaveAnswer::Cancel; // none: held open
    std::function<void(SaveAnswer)> held;
    std::optional<QString> pathToSave;
    bool recover = false;
};

class NoProgress final : public MergeProgress {
public:
    void start(const QString&) override {}
    void close() override {}
};

class ReportedBuildMessages final : public ExportMessages {
public:
    void askToStop(std::function<void(bool)> answered) override { answered(false); }
    void offerToShow(const QString&, std::function<void(bool)> answered) override
    {
        report(QStringLiteral("built"));
        answered(false);
    }
    void showFailure(const QString& reason) override { report(QStringLiteral("failed ") + reason); }
    void showHandoffError(const QString&, const QString& message) override { report(QStringLiteral("failed ") + message); }
};

// Needs the QApplication to exist already, as its members and connections hang on the event loop.
class ProgramRun {
public:
    ProgramRun(QString photoFolder, int autosaveDelayMs)
        : photoFolder_(std::move(photoFolder))
    {
        MyDocumentController::Parts parts {questions_,
                                           [this](SlideshowArrayPtr slideshows) {
                                               return std::make_unique<HBDocument>(
                                                   std::move(slideshows), Document::Parts {progress_, questions_});
                                           },
                                           ProgramDocumentHost::recoveryFolders()};
        parts.autosaveDelayMs = autosaveDelayMs;
        // A delay of 300 ms gives a longest wait of 1200 ms.
        parts.autosaveLongestWaitMs = autosaveDelayMs * 4;
        controller_ = std::make_unique<MyDocumentController>(std::move(parts));
        // The untitled document gets a slideshow at once, so that "edit" has a first slideshow to
        // fill.
        controller_->openUntitledDocument().slideshows()->append(std::make_shared<KDSlideshow>());

        // As the program's session does: the system's request to end is Quit without questions,
        // and the event loop ends whatever window is open.
        QObject::connect(&termination_, &TerminationSignals::received, qApp, [this] {
            controller_->endWithoutQuestions();
            QCoreApplication::exit(0);
        });
        QObject::connect(&input_, &QSocketNotifier::activated, qApp, [this] { readInput(); });
    }

    // What the program's end does after the event loop: running work stops, its partial files go.
    ~ProgramRun()
    {
        // Work is stopped and joined first, while the sheet and the controller it may still use
        // exist.
        RunningWorkRegistry::shared().cancelAndJoinAll();
        sheet_.reset();
        controller_.reset();
    }

private:
    Document& document() { return *controller_->currentDocument(); }

    void edit(int photos)
    {
        // The content is copied into the slideshow the document already holds; the change is then
        // recorded separately.
        document().firstSlideshow()->copyFromSlideshow(*photoProject(photoFolder_, photos));
        document().updateChangeCount(Document::Change::Done);
    }

    // One read may bring part of a line or several: after "edit 3\nsa" the edit runs and "sa"
    // waits in pending_ for the rest.
    void readInput()
    {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            // At end of input the descriptor stays readable, so the notifier would fire without
            // pause; the run itself goes on.
            input_.setEnabled(false);
            return;
        }
        pending_.append(buffer, count);
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromLocal8Bit(pending_.left(end)).trimmed();
            // The line is removed before it runs, because a command that processes events can
            // enter readInput again and would otherwise find the same line.
            pending_.remove(0, end + 1);
            if (!line.isEmpty())
                run(line);
        }
    }

    void run(const QString& line)
    {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        // Everything after the first space, so a path with spaces stays whole.
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QStringLiteral("edit")) {
            edit(argument.toInt());
        } else if (command == QStringLiteral("open")) {
            report(QStringLiteral("opened %1").arg(controller_->openDocumentAtPath(argument) ? "yes" : "no"));
            // "done open" is held back until the controller is idle, so the next command meets the
            // opened project.
            waitUntilIdle();
        } else if (command == QStringLiteral("saveas")) {
            questions_.pathToSave = argument;
        } else if (command == QStringLiteral("save")) {
            report(QStringLiteral("saved %1").arg(controller_->saveDocument() ? "yes" : "no"));
        } else if (command == QStringLiteral("autosave")) {
            controller_->autosave();
            controller_->finishAutosaves();
            report(QStringLiteral("copy ") + controller_->recoveryPath());
        } else if (command == QStringLiteral("answer")) {
            questions_.saveAnswer = saveAnswerNamed(argument);
        } else if (command == QStringLiteral("close")) {
            // With the question held, "done close" comes before "close yes" or "close no", which
            // then appears among the reports of "reply".
            controller_->closeDocument([](bool proceed) { report(QStringLiteral("close %1").arg(proceed ? "yes" : "no")); });
        } else if (command == QStringLiteral("reply")) {
            // The held callback is taken out before it is called, so a new question asked during
            // the call can be held in its place.
            if (auto answered = std::exchange(questions_.held, nullptr); answered && saveAnswerNamed(argument))
                answered(*saveAnswerNamed(argument));
        } else if (command == QStringLiteral("recover")) {
            questions_.recover = argument == QStringLiteral("yes");
            controller_->offerRecovery();
            waitUntilIdle();
            report(QStringLiteral("project %1 %2 %3")
                       .arg(document().firstSlideshow()->videoTrack()->medias().size())
                       .arg(document().isDocumentEdited() ? "yes" : "no", document().documentPath()));
        } else if (command == QStringLiteral("build")) {
            // "done build" means only that the build was begun; "built" or "failed" comes later
            // from the event loop.
            build(argument);
        } else if (command == QStringLiteral("saveloop")) {
            for (int round = 0;; ++round) {
                // Round 0 has 41 photos and round 1 has 40, so each save differs from the one
                // before.
                edit(round % 2 ? 40 : 41);
                if (!controller_->saveDocument())
                    break;
                report(QStringLiteral("saved %1").arg(round));
            }
        } else if (command == QStringLiteral("autosaveloop")) {
            // This loop never returns to the event loop, so no later command is read.
            for (int round = 0;; ++round) {
                edit(round % 2 ? 40 : 41);
                controller_->autosave();
                controller_->finishAutosaves();
                report(QStringLiteral("copied %1").arg(round));
            }
        } else if (command == QStringLiteral("quit")) {
            // Only asks the event loop to end; "done quit" is still reported before it does.
            QCoreApplication::quit();
        } else {
            report(QStringLiteral("unknown ") + command);
        }
        report(QStringLiteral("done ") + command);
    }

    void waitUntilIdle()
    {
        // Events are processed in slices of at most 10 ms, so the busy state is looked at again
        // often. Commands already waiting on the input can run inside this loop.
        while (controller_->isBusy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more pass delivers what was queued as the work ended.
        QCoreApplication::processEvents();
    }

    void build(const QString& movie)
    {
        ExportWindowController::Parts parts;
        parts.messages = &buildMessages_;
        // A second build replaces the sheet of the first.
        sheet_ = std::make_unique<ExportWindowController>(nullptr, parts);
        sheet_->setSlideshows(document().slideshows());
        sheet_->setExportFilePath(movie);
        sheet_->setExportFormat(QStringLiteral("mov"));
        sheet_->setExportResolution(QSizeF(1280, 720));
        sheet_->setExportQuality(512);
        sheet_->begin();
    }

    const QString photoFolder_;
    // The questions, progress and messages are declared before the controller and sheet that use
    // them, so they are destroyed after them.
    ScriptedQuestions questions_;
    NoProgress progress_;
    ReportedBuildMessages buildMessages_;
    std::unique_ptr<MyDocumentController> controller_;
    std::unique_ptr<ExportWindowController> sheet_;
    TerminationSignals termination_;
    QSocketNotifier input_ {STDIN_FILENO, QSocketNotifier::Read};
    QByteArray pending_;
};

} // namespace

int runProgramRun(const QString& photoFolder, int autosaveDelayMs)
{
    // Set first, so that the clean-up and the controller find this backend in place.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    // As the program's start does, holding its lock: what a crash left half written goes.
    report(QStringLiteral("cleaned %1").arg(UnfinishedFiles::shared().cleanUpAfterCrash()));
    // "cleaned" is printed before "ready", so a test that waits for "ready" finds it among the
    // lines kept on the way.
    ProgramRun run(photoFolder, autosaveDelayMs);
    report(QStringLiteral("ready"));
    // The run is destroyed on return, after the loop has ended but while the caller's QApplication
    // still exists.
    const int status = QApplication::exec();
    return status;
}
