#include "ProgramSession.h"

#include "KDProgressWinController.h"
#include "RunningWork.h"

#include <Setwell.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>

ProgramSession::ProgramSession()
    : delegate_(std::make_unique<AppDelegate>(AppDelegate::Parts {
        codec_, documents_, stores_, RunningWorkRegistry::shared(), Setwell::movieFolder(),
        QFileInfo(QCoreApplication::applicationFilePath()).fileName()}))
{
}

ProgramSession::~ProgramSession()
{
    terminate();
}

void ProgramSession::start(const QStringList& files)
{
    delegate_->start();
    documents_.openUntitledDocument();
    // Settings that could not be read were put aside at the first use: the user hears it once.
    if (const QString problem = mv::UserDefaults::standard().startupProblem(); !problem.isEmpty())
        documents_.showMessage(problem);
    for (const QString& file : files)
        delegate_->openFile(file);
}

void ProgramSession::openFile(const QString& path)
{
    // Handed over by a second start: the window the file opens in comes forward.
    if (QMainWindow* window = documents_.mainWindow()) {
        window->raise();
        window->activateWindow();
    }
    delegate_->openFile(path);
}

void ProgramSession::endWithoutQuestions()
{
    if (ending_)
        return;
    ending_ = true;
    if (MyDocumentController* controller = documents_.documentController())
        controller->endWithoutQuestions();
    // Not quit(): that closes the windows first, and a window that refuses (the build sheet
    // asking whether to stop its build) would keep the program running under the question.
    QCoreApplication::exit(0);
}

void ProgramSession::terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    delegate_->terminate();
    KDProgressWinController::destroyProgressController();
}
