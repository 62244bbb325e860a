/*
 * Finds a disc burner and a music player by scanning desktop entries and keeps the answer in
 * found_, under mutex_. found returns what is known at once and, when that is old, has lookLater
 * scan on a pool thread, so a later call sees the new answer. useFolders scans on the calling
 * thread instead, and once it has run no further background look is started.
 */
#include "HandoffPrograms.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThreadPool>

namespace {

constexpr auto kLookAgainAfter = std::chrono::seconds(5);
// A desktop entry is a few KiB; a larger file is not one.
constexpr qint64 kMaxEntryBytes = 256 * 1024;

bool isDiscBurner(const DesktopProgram& program)
{
    return program.categories.contains(QLatin1String("DiscBurning"));
}

// A program that also burns discs is not taken as the player: an entry with Audio, Player and
// DiscBurning counts only as a burner.
bool isMusicPlayer(const DesktopProgram& program)
{
    return program.categories.contains(QLatin1String("Audio")) && program.categories.contains(QLatin1String("Player"))
        && !isDiscBurner(program);
}

} // namespace

HandoffPrograms::Found HandoffPrograms::scan(const QStringList& applicationFolders)
{
    Found found;
    QSet<QString> seen;
    for (const QString& folder : applicationFolders) {
        QStringList names = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names) {
            if (seen.contains(name))
                continue;
            // Marked before the entry is read, so an entry that parse turns down still hides the
            // one of the same name in a later folder.
            seen.insert(name);
            QFile file(QDir(folder).filePath(name));
            if (file.size() > kMaxEntryBytes || !file.open(QIODevice::ReadOnly))
                continue;
            const auto program = DesktopEntry::parse(name, file.read(kMaxEntryBytes));
            if (!program)
                continue;
            if (!found.discBurner && isDiscBurner(*program))
                found.discBurner = program;
            if (!found.musicPlayer && isMusicPlayer(*program))
                found.musicPlayer = program;
        }
    }
    return found;
}

QStringList HandoffPrograms::desktopApplicationFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders {home + QStringLiteral("/applications")};
    // Empty and relative parts are dropped: "/opt/share::data" adds only /opt/share/applications.
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << dir + QStringLiteral("/applications");
    return folders;
}

HandoffPrograms& HandoffPrograms::shared()
{
    // Never destroyed: a look on a worker may end after the program's own objects are gone.
    static HandoffPrograms* const programs = new HandoffPrograms();
    return *programs;
}

HandoffPrograms::Found HandoffPrograms::found()
{
    std::lock_guard lock(mutex_);
    if (!folders_ && !looking_ && std::chrono::steady_clock::now() - lastLook_ > kLookAgainAfter)
        lookLater();
    return found_;
}

// The caller must hold mutex_, as looking_ is set here without locking. The scan itself runs
// unlocked, so found does not wait for the disk.
void HandoffPrograms::lookLater()
{
    looking_ = true;
    QThreadPool::globalInstance()->start([this] {
        Found found = scan(desktopApplicationFolders());
        std::lock_guard lock(mutex_);
        // useFolders may have run during the scan, and its answer must not be overwritten.
        if (!folders_)
            found_ = std::move(found);
        lastLook_ = std::chrono::steady_clock::now();
        looking_ = false;
    });
}

void HandoffPrograms::useFolders(const QStringList& folders)
{
    Found found = scan(folders);
    std::lock_guard lock(mutex_);
    folders_ = folders;
    found_ = std::move(found);
}
