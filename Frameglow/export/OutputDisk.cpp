/*
 * Answers questions about a folder's file system through fresh system calls, keeping no state
 * between them, and estimates a movie's smallest size by arithmetic alone.
 */
#include "OutputDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <sys/statvfs.h>

namespace {

class SystemOutputDisk final : public OutputDisk {
public:
    std::optional<int64_t> freeBytes(const QString& folder) const override
    {
        struct statvfs status {};
        if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
            return std::nullopt;
        // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize,
        // not f_bsize.
        return static_cast<int64_t>(status.f_bavail) * static_cast<int64_t>(status.f_frsize);
    }
    bool folderExists(const QString& folder) const override { return QFileInfo(folder).isDir(); }
    bool isReadOnly(const QString& folder) const override
    {
        struct statvfs status {};
        // A failed call counts as not read-only.
        return ::statvfs(QFile::encodeName(folder).constData(), &status) == 0 && (status.f_flag & ST_RDONLY) != 0;
    }
};

// Bits of picture per pixel and frame, by the quality steps of the output settings.
double leastBitsPerPixel(int32_t quality)
{
    if (quality <= 256)
        return 0.01;
    if (quality <= 512)
        return 0.015;
    if (quality <= 768)
        return 0.02;
    return 0.03;
}

} // namespace

OutputDisk& OutputDisk::system()
{
    static SystemOutputDisk disk;
    return disk;
}

int64_t OutputDisk::leastMovieBytes(QSizeF pixelSize, double seconds, int32_t quality)
{
    // A NaN, infinite or negative length counts as zero, leaving just kRoom.
    if (!std::isfinite(seconds) || seconds <= 0)
        seconds = 0;
    constexpr double kFramesPerSecond = 29.97;
    constexpr double kSoundBitsPerSecond = 96000;
    const double pictureBits = pixelSize.width() * pixelSize.height() * kFramesPerSecond * seconds * leastBitsPerPixel(quality);
    constexpr int64_t kRoom = 256 * 1024;
    // For 1920 x 1080, 60 seconds and quality 512: 55,931,212 picture bits plus 5,760,000 sound
    // bits make 7,711,401 bytes, and 7,973,545 with kRoom.
    return static_cast<int64_t>((pictureBits + kSoundBitsPerSecond * seconds) / 8) + kRoom;
}
