#include "ProgramRun.h"

#include "Hands.h"
#include "MainThread.h"
#include "XServer.h"

#include <MainWindowController.h>
#include <ProgramSession.h>

#include <QMainWindow>

namespace hands {

// ---- one run of the program ------------------------------------------------------------------

ProgramRun::ProgramRun(const XServer& x, const QStringList& files)
{
    session_ = onMain([] { return std::make_unique<ProgramSession>(); });
    // The start may open a sheet of its own (a project given to open): it is not waited for.
    ProgramSession* session = session_.get();
    postToMain([session, files] { session->start(files); });
    waitUntil([&] {
        windowId_ = onMain([this]() -> unsigned long {
            QMainWindow* shown = window();
            return shown && shown->isVisible() ? static_cast<unsigned long>(shown->winId()) : 0;
        });
        return windowId_ != 0 && x.clientWindow(windowId_).viewable;
    }, 120000);
}

ProgramRun::~ProgramRun()
{
    end();
}

void ProgramRun::end()
{
    if (!session_)
        return;
    onMain([this] {
        session_->terminate();
        session_.reset();
    });
}

QMainWindow* ProgramRun::window() const
{
    return session_ ? session_->documents().mainWindow() : nullptr;
}

HBWindowController* ProgramRun::windowController() const
{
    return session_ ? session_->documents().windowController() : nullptr;
}

} // namespace hands
