/*
 * Reads a file's stamp from the file system and turns it into text and back. Each failure gives
 * the default stamp, whose size of -1 marks it as unknown.
 */
#include "FileStamp.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
    return {static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            static_cast<int64_t>(status.st_size), static_cast<uint64_t>(status.st_ino)};
}

QString FileStamp::toText() const
{
    if (!isKnown())
        return {};
    return QStringLiteral("%1:%2:%3").arg(modifiedNs).arg(size).arg(inode);
}

FileStamp FileStamp::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return {};
    bool a = false;
    bool b = false;
    bool c = false;
    FileStamp stamp {parts[0].toLongLong(&a), parts[1].toLongLong(&b), parts[2].toULongLong(&c)};
    // One bad part or a negative size rejects the whole text, so no half-read stamp gets out.
    return a && b && c && stamp.size >= 0 ? stamp : FileStamp {};
}
