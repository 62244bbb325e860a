/*
 * Opens a path as a descriptor, checks that very descriptor rather than the path, and hands it to
 * a QFile that closes it.
 */
#include "LocalFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codara {

mv::Result<std::unique_ptr<QFile>> openLocalFile(const QString& path)
{
    if (path.isEmpty())
        return mv::fail(QStringLiteral("no path"));
    // O_NONBLOCK keeps a FIFO from stalling the open itself; fstat then tells what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return mv::fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return mv::fail(QStringLiteral("not a regular file"));
    }
    // O_NONBLOCK was wanted for the open alone; the reads that follow should block normally.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    // Until this succeeds the descriptor is not the QFile's, so the failure path closes it by
    // hand.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return mv::fail(file->errorString());
    }
    return file;
}

QByteArray imageFormatHint(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "/a.b/c" gives no hint, while "/a/c.JPG"
    // gives "jpg".
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return {};
    return path.mid(dot + 1).toLower().toLatin1();
}

} // namespace codara
