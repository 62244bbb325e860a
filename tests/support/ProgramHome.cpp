/*
 * Points the process environment at a temporary home and remembers the one live object, so that
 * current() can hand it to tests. The variables must be set before Qt or the program reads them,
 * and the destructor does not restore them.
 */
#include "ProgramHome.h"

#include <QDir>
#include <QFile>

namespace hands {

namespace {

// Not owned; set by the constructor and cleared by the destructor.
ProgramHome* liveHome = nullptr;

void setVariable(const char* name, const QString& value)
{
    qputenv(name, QFile::encodeName(value));
}

} // namespace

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
    // Valid only while a ProgramHome is alive.
    Q_ASSERT(liveHome);
    return *liveHome;
}

QString ProgramHome::path(const QString& relative) const
{
    // Only joins the names; the folder functions below call mkpath themselves.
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

} // namespace hands
