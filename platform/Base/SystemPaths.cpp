#include "SystemPaths.h"

#include "Log.h"

#include <QDir>
#include <QFile>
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
    QString cache;
    if (const char* home = std::getenv("XDG_CACHE_HOME"); home && *home == '/')
        cache = QString::fromLocal8Bit(home);
    else
        cache = QDir::homePath() + QStringLiteral("/.cache");
    if (!QDir().mkpath(cache))
        return privateTemporaryFolder();
    const QString folder = choosePrivateFolder({cache + QStringLiteral("/montavio")}, cache);
    return folder.isEmpty() ? privateTemporaryFolder() : folder;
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
