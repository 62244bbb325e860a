#include "SystemPaths.h"

#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

// An existing folder is ours when it is a real folder (not a link), owned by us and closed to
// everybody else.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    if (lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool makePrivateFolder(const QByteArray& path)
{
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}

// The user's base folder of an XDG kind: the variable when it holds an absolute path, else the
// fallback under the home folder.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && *value == '/')
        return QString::fromLocal8Bit(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

QString createPrivateTemporaryFolder()
{
    QStringList candidates;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        candidates << QString::fromLocal8Bit(runtime) + QStringLiteral("/montavio");
    candidates << QDir::tempPath() + QStringLiteral("/montavio-%1").arg(getuid());
    return choosePrivateFolder(candidates, QDir::tempPath());
}

} // namespace

QString choosePrivateFolder(const QStringList& candidates, const QString& fallbackParent)
{
    for (const QString& candidate : candidates) {
        if (makePrivateFolder(QFile::encodeName(candidate)))
            return candidate;
    }
    // Somebody else holds the usual names: a fresh, unpredictable folder of our own.
    QByteArray pattern = QFile::encodeName(fallbackParent + QStringLiteral("/montavio-%1-XXXXXX").arg(getuid()));
    if (mkdtemp(pattern.data()))
        return QFile::decodeName(pattern);
    MV_LOG_ERROR("no private temporary folder can be made: {}", std::strerror(errno));
    return {};
}

QString privateTemporaryFolder()
{
    static std::mutex mutex;
    static QString folder;
    std::lock_guard lock(mutex);
    if (folder.isEmpty() || !isPrivateFolder(QFile::encodeName(folder)))
        folder = createPrivateTemporaryFolder();
    return folder;
}

QString privateCacheFolder()
{
    // Under the user's own folders a fixed name is kept: a folder chosen afresh at each run would
    // lose what the last run left there.
    const QString folder = xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/montavio");
    return makeOwnFolder(folder) ? folder : privateTemporaryFolder();
}

QString stateFolder()
{
    const QString folder = xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/montavio");
    return makeOwnFolder(folder) ? folder : QString();
}

bool makeOwnFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        MV_LOG_ERROR("the folder {} cannot be made: {}", path.toStdString(), std::strerror(errno));
        return false;
    }
    struct stat status {};
    if (lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        MV_LOG_ERROR("the folder {} is not the user's own", path.toStdString());
        return false;
    }
    if ((status.st_mode & 077) != 0 && chmod(name.constData(), 0700) != 0) {
        MV_LOG_ERROR("the folder {} cannot be closed to others: {}", path.toStdString(), std::strerror(errno));
        return false;
    }
    return true;
}

int physicalCoresFromCpuInfo(const QString& cpuInfo)
{
    QSet<QString> cores;
    QString physicalId = QStringLiteral("0");
    for (const QString& rawLine : cpuInfo.split(QLatin1Char('\n'))) {
        const int colon = rawLine.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = rawLine.left(colon).trimmed();
        const QString value = rawLine.mid(colon + 1).trimmed();
        if (name == QLatin1String("processor"))
            physicalId = QStringLiteral("0");
        else if (name == QLatin1String("physical id"))
            physicalId = value;
        else if (name == QLatin1String("core id"))
            cores.insert(physicalId + QLatin1Char('/') + value);
    }
    return static_cast<int>(cores.size());
}

int physicalCoreCount()
{
    // A process held to some processors (a container's share, taskset) runs on no more.
    int allowed = std::numeric_limits<int>::max();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        allowed = CPU_COUNT(&set);
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (file.open(QIODevice::ReadOnly)) {
        const int cores = physicalCoresFromCpuInfo(QString::fromLatin1(file.readAll()));
        if (cores > 0)
            return std::min(cores, allowed);
    }
    return allowed == std::numeric_limits<int>::max() ? 1 : allowed;
}

} // namespace mv
