#include "ProgramRun.h"

#include "Hands.h"
#include "MainThread.h"
#include "XServer.h"

#include <MainWindowController.h>
#include <ProgramSession.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>

namespace hands {

namespace {

ProgramHome* liveHome = nullptr;

void setVariable(const char* name, const QString& value)
{
    qputenv(name, QFile::encodeName(value));
}

} // namespace

// ---- the home --------------------------------------------------------------------------------

ProgramHome::ProgramHome()
{
    liveHome = this;
    setVariable("HOME", dir_.path());
    setVariable("XDG_CONFIG_HOME", path(QStringLiteral(".config")));
    setVariable("XDG_DATA_HOME", path(QStringLiteral(".local/share")));
    setVariable("XDG_CACHE_HOME", path(QStringLiteral(".cache")));
    setVariable("XDG_STATE_HOME", path(QStringLiteral(".local/state")));
    // No file manager on a session bus: a file to show ends as a folder to open.
    setVariable("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + path(QStringLiteral("no-session-bus")));
    for (const char* folder : {".config", ".local/share", ".cache", ".local/state"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
}

ProgramHome::~ProgramHome()
{
    liveHome = nullptr;
}

ProgramHome& ProgramHome::current()
{
    Q_ASSERT(liveHome);
    return *liveHome;
}

QString ProgramHome::path(const QString& relative) const
{
    return QDir(dir_.path()).filePath(relative);
}

QString ProgramHome::picturesFolder() const
{
    QDir().mkpath(path(QStringLiteral("Pictures")));
    return path(QStringLiteral("Pictures"));
}

QString ProgramHome::musicFolder() const
{
    QDir().mkpath(path(QStringLiteral("Music")));
    return path(QStringLiteral("Music"));
}

QString ProgramHome::videosFolder() const
{
    QDir().mkpath(path(QStringLiteral("Videos")));
    return path(QStringLiteral("Videos"));
}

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
