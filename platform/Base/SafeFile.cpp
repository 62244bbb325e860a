/*
 * Replaces a file's content in one step and clears away what interrupted replacements left behind.
 * Readers of the path keep getting the old bytes until the rename switches them to the new ones.
 * The two functions agree through the name alone: the cleaner searches for the shared infix
 * followed by six characters, which is what the writer's template produces.
 */
#include "SafeFile.h"

#include "FileErrors.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

// Closes a descriptor and removes the temporary file it was written through unless it was kept.
struct TemporaryFile {
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
    }
    int fd = -1;
    // Empty means there is no file to remove, so clearing it is how a write gives up the cleanup.
    QByteArray path;
};

Failure failure(int error)
{
    return fail(plainFileError(error));
}

} // namespace

Result<bool> writeFileSafely(const QString& path, const QByteArray& data)
{
    const QFileInfo info(path);
    QByteArray target = QFile::encodeName(info.absoluteFilePath());
    struct stat existing {};
    mode_t mode = 0644;
    if (::stat(target.constData(), &existing) == 0) {
        // A folder, device or pipe is never written over.
        if (!S_ISREG(existing.st_mode))
            return failure(EISDIR);
        // The new file takes over the old one's permission bits, so 0600 stays 0600 instead of
        // becoming 0644.
        mode = existing.st_mode & 07777;
    }
    TemporaryFile temporary;
    temporary.path = target + kSavingInfix + "XXXXXX";
    temporary.fd = ::mkostemp(temporary.path.data(), O_CLOEXEC);
    if (temporary.fd < 0) {
        // Saved first, because later calls may change errno.
        const int error = errno;
        temporary.path.clear();
        return failure(error);
    }
    ::fchmod(temporary.fd, mode);
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(temporary.fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go, the next round starts at
        // byte 4096.
        written += count;
    }
    if (::fsync(temporary.fd) != 0)
        return failure(errno);
    // Taken out before closing so that the destructor cannot close the same number again.
    const int fd = std::exchange(temporary.fd, -1);
    if (::close(fd) != 0)
        return failure(errno);
    if (::rename(temporary.path.constData(), target.constData()) != 0)
        return failure(errno);
    temporary.path.clear();
    // The rename itself reaches the disk with the folder.
    if (const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

int removeCutOffWrites(const QString& path)
{
    const QFileInfo info(path);
    const QString pattern = info.fileName() + QLatin1String(kSavingInfix) + QStringLiteral("??????");
    int removed = 0;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (QFile::remove(folder.filePath(name))) {
            MV_LOG_INFO("removed {}, left by a save that was cut off", folder.filePath(name).toStdString());
            ++removed;
        }
    }
    return removed;
}

} // namespace mv
