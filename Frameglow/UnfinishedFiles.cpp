/*
 * Keeps a list of paths in memory and mirrors it in a text file, one path a line, rewritten at
 * each change. A Note adds its path when made and takes it away when destroyed, so a line still
 * there at the next start stands for a write that may have been cut off. cleanUpAfterCrash() reads
 * those lines back and deletes the temporary files beside each path. One mutex guards the list and
 * the file; store() takes no lock itself and needs it held.
 */
#include "UnfinishedFiles.h"

#include <Log.h>
#include <SafeFile.h>
#include <SystemPaths.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// The movie writer's name for a movie that is not whole yet.
constexpr const char* kPartInfix = ".part-";

int removePartsOf(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    int removed = 0;
    // Each ? stands for exactly one character: for "a.mov" the filter takes "a.mov.part-x1Y2z3",
    // but neither "a.mov" itself nor a longer ending.
    for (const QString& name : folder.entryList({info.fileName() + QLatin1String(kPartInfix) + QStringLiteral("??????")},
                                                QDir::Files | QDir::Hidden)) {
        if (QFile::remove(folder.filePath(name))) {
            MV_LOG_INFO("removed {}, left by a build that was cut off", folder.filePath(name).toStdString());
            ++removed;
        }
    }
    return removed;
}

} // namespace

UnfinishedFiles& UnfinishedFiles::shared()
{
    static UnfinishedFiles files([] {
        const QString folder = mv::stateFolder();
        return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Unfinished.list"));
    }());
    return files;
}

UnfinishedFiles::UnfinishedFiles(QString journalPath)
    : journalPath_(std::move(journalPath))
{
}

UnfinishedFiles::Note::Note(UnfinishedFiles& files, QString path)
    : files_(&files)
    , path_(std::move(path))
{
    files_->add(path_);
}

UnfinishedFiles::Note::~Note()
{
    if (files_)
        files_->remove(path_);
}

// The emptied files_ keeps the moved-from note from removing the path that the new one now holds.
UnfinishedFiles::Note::Note(Note&& other) noexcept
    : files_(std::exchange(other.files_, nullptr))
    , path_(std::move(other.path_))
{
}

UnfinishedFiles::Note& UnfinishedFiles::Note::operator=(Note&& other) noexcept
{
    if (this != &other) {
        if (files_)
            files_->remove(path_);
        files_ = std::exchange(other.files_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void UnfinishedFiles::add(const QString& path)
{
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
    store();
}

void UnfinishedFiles::remove(const QString& path)
{
    std::lock_guard lock(mutex_);
    // Only one entry goes, so two notes on the same path keep it listed until both have ended.
    if (const auto it = std::find(paths_.begin(), paths_.end(), path); it != paths_.end())
        paths_.erase(it);
    store();
}

// The journal is small and rewritten whole; it is not synced to the disk, since losing it only
// leaves a temporary file behind.
void UnfinishedFiles::store()
{
    if (journalPath_.isEmpty())
        return;
    QFile file(journalPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MV_LOG_WARN("the journal {} cannot be written", journalPath_.toStdString());
        return;
    }
    for (const QString& path : paths_)
        file.write(path.toUtf8() + '\n');
}

int UnfinishedFiles::cleanUpAfterCrash()
{
    std::lock_guard lock(mutex_);
    if (journalPath_.isEmpty())
        return 0;
    QFile file(journalPath_);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int removed = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        // The piece after the last line break is empty, and a relative path would depend on the
        // working folder of this run.
        if (path.isEmpty() || QFileInfo(path).isRelative())
            continue;
        removed += mv::removeCutOffWrites(path) + removePartsOf(path);
    }
    // store() opens the same file again to empty it.
    file.close();
    paths_.clear();
    store();
    return removed;
}
