#pragma once
// What the build sheet asks of the disk that takes the movie: the free space before a build
// starts and while it runs, whether the folder is still there, whether the disk is read-only.
// The program asks the system; tests give a fake.

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

class OutputDisk {
public:
    virtual ~OutputDisk() = default;
    // Bytes the user may still write in the folder's file system; nothing when it cannot be told.
    virtual std::optional<int64_t> freeBytes(const QString& folder) const = 0;
    virtual bool folderExists(const QString& folder) const = 0;
    virtual bool isReadOnly(const QString& folder) const = 0;

    // The program's disk, from statvfs.
    static OutputDisk& system();

    // The least a movie of that picture size, length and quality takes on the disk: a low
    // estimate (a movie of still photos compresses well), so that only a build that cannot fit
    // is refused, with a little room for the file system's own use.
    static int64_t leastMovieBytes(QSizeF pixelSize, double seconds, int32_t quality);
    // Free space below which a failed write is put down to a full disk.
    static constexpr int64_t kNearlyFullBytes = 1024 * 1024;
};
