/*
 * Keeps prepared pictures in a list, newest first, under one mutex. A lookup must match path, file
 * stamp and picture size, and hands out an image that shares its pixels with the entry. That
 * sharing is how releaseUnheld() later tells which older entries are still in use.
 */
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
    for (const Entry& entry : entries_) {
        if (entry.path == path && entry.stamp == stamp && entry.picture == picture)
            return entry.prepared;
    }
    return {};
}

void GFRecentPicture::keep(const QString& path, const FileStamp& stamp, QSize picture, const QImage& prepared)
{
    std::lock_guard lock(mutex_);
    // The stamp is not compared, so a picture of the file's earlier state is replaced instead of
    // staying beside the new one.
    std::erase_if(entries_, [&](const Entry& entry) { return entry.path == path && entry.picture == picture; });
    entries_.push_front(Entry { path, stamp, picture, prepared });
    releaseUnheld();
}

void GFRecentPicture::release()
{
    std::lock_guard lock(mutex_);
    releaseUnheld();
}

// Callers already hold mutex_, which is not recursive.
void GFRecentPicture::releaseUnheld()
{
    // A picture nobody else shares is detached: only this cache holds its pixels.
    for (size_t i = 1; i < entries_.size();) {
        // Erasing moves the next entry to i, so i advances only past an entry that stays.
        if (entries_[i].prepared.isDetached())
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void GFRecentPicture::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}
