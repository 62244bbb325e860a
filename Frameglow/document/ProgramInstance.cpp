#include "ProgramInstance.h"

#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace {

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks after boot. The
// program's name (field 2) is in brackets and may hold blanks, so the count starts after it.
QString startTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // Field 3 (the state) is the first after the name.
    constexpr int kStartField = 22 - 3;
    return fields.size() > kStartField ? QString::fromLatin1(fields[kStartField]) : QString();
}

} // namespace

QString ProgramInstance::current()
{
    static const QString identity = QStringLiteral("%1-%2").arg(getpid()).arg(startTicks(getpid()));
    return identity;
}

bool ProgramInstance::isRunning(const QString& identity)
{
    const QStringList parts = identity.split(QLatin1Char('-'));
    bool ok = false;
    const qint64 pid = parts.size() == 2 ? parts[0].toLongLong(&ok) : 0;
    if (!ok || pid <= 0 || parts[1].isEmpty())
        return false;
    return startTicks(pid) == parts[1];
}
