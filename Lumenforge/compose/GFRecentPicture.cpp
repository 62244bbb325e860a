#include "GFRecentPicture.h"

#include <QFile>
#include <sys/stat.h>

std::optional<GFRecentPicture::FileStamp> GFRecentPicture::stampOf(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp { static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
        static_cast<long long>(info.st_size),
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec };
}

GFRecentPicture& GFRecentPicture::shared()
{
    static GFRecentPicture recent;
    return recent;
}

QImage GFRecentPicture::find(const QString& path, const FileStamp& stamp, QSize picture) const
{
    std::lock_guard lock(mutex_);
    if (prepared_.isNull() || path != path_ || !(stamp == stamp_) || picture != picture_)
        return {};
    return prepared_;
}

void GFRecentPicture::keep(const QString& path, const FileStamp& stamp, QSize picture, const QImage& prepared)
{
    std::lock_guard lock(mutex_);
    path_ = path;
    stamp_ = stamp;
    picture_ = picture;
    prepared_ = prepared;
}

void GFRecentPicture::clear()
{
    std::lock_guard lock(mutex_);
    path_.clear();
    prepared_ = QImage();
}
