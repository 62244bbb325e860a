/*
 * Lists a folder tree on a worker thread and delivers the items to the thread that owns the
 * object. scan() works on local lists and posts every result as a queued call, so items_ and
 * complete_ are changed only on the owner's thread and need no lock. Names go first, lengths
 * follow by index, and the completion notice is posted last.
 */
#include "OVQFolderSource.h"

#include "OVQMediaType.h"

#include <QMMediaInfoManager.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

namespace {

// Items handed to the main thread at a time: enough to keep the queue short, few enough that
// the first screen shows at once.
constexpr qsizetype kBatch = 200;
// Smaller than the listing batch, because each entry needs a media query instead of a directory
// entry.
constexpr qsizetype kDurationBatch = 20;

} // namespace

OVQFolderSource::OVQFolderSource(const QString& mediaType, const QString& folder, QObject* parent)
    : QObject(parent)
    , mediaType_(mediaType)
    , folder_(folder)
{
}

OVQFolderSource::~OVQFolderSource()
{
    // The worker reads members and posts calls to this object, so it must end before they go.
    // Calls still queued are dropped by the QObject destructor.
    worker_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

QStringList OVQFolderSource::extensionsForMediaType(const QString& mediaType)
{
    if (mediaType == kOVQMediaTypeImage)
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
                QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp")};
    if (mediaType == kOVQMediaTypeAudio)
        return {QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("wav"),
                QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("flac"), QStringLiteral("ogg"),
                QStringLiteral("oga"), QStringLiteral("opus")};
    if (mediaType == kOVQMediaTypeMovie)
        return {QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"), QStringLiteral("avi"),
                QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
                QStringLiteral("mts"), QStringLiteral("m2ts"), QStringLiteral("3gp"), QStringLiteral("wmv")};
    // With no extensions the scan matches no file, yet it still ends with completed().
    return {};
}

void OVQFolderSource::load()
{
    // A finished thread stays joinable until it is joined, so this also refuses a second load
    // after the first has run.
    if (worker_.joinable() || complete_)
        return;
    worker_ = std::jthread([this, extensions = extensionsForMediaType(mediaType_)](std::stop_token stop) {
        scan(stop, extensions);
    });
}

void OVQFolderSource::scan(std::stop_token stop, QStringList extensions)
{
    // Folder by folder, each in name order, so that the items arrive in the order shown.
    QStringList folders {folder_};
    // The worker's own copy, in the same order as the posted batches, so an index here names the
    // same item in items_.
    QList<OVQMediaItem> all;
    QList<OVQMediaItem> batch;
    const auto flush = [&] {
        if (batch.isEmpty())
            return;
        // The batch is captured by value, since it is cleared right after posting.
        QMetaObject::invokeMethod(this, [this, batch] { append(batch); }, Qt::QueuedConnection);
        batch.clear();
    };
    while (!folders.isEmpty() && !stop.stop_requested()) {
        const QString folder = folders.takeFirst();
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList subfolders;
        QList<QFileInfo> files;
        while (it.hasNext() && !stop.stop_requested()) {
            const QFileInfo info = it.nextFileInfo();
            if (info.isHidden())
                continue;
            if (info.isDir()) {
                // Linked folders are not entered: a link to a parent folder would make the walk
                // endless.
                if (!info.isSymLink())
                    subfolders << info.filePath();
            } else if (extensions.contains(info.suffix().toLower())) {
                files << info;
            }
        }
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return QString::localeAwareCompare(a.fileName(), b.fileName()) < 0;
        });
        subfolders.sort();
        // Subfolders go in front, which walks depth first: taking B from [B, C] leaves [B/1, B/2,
        // C].
        folders = subfolders + folders;
        for (const QFileInfo& file : files) {
            OVQMediaItem item;
            item.path = file.filePath();
            // Only the last suffix is dropped, so "trip.day1.mp4" becomes "trip.day1".
            item.title = file.completeBaseName();
            batch << item;
            all << item;
            // A folder of 450 files goes out as 200 and 200, and the last 50 wait for the next
            // flush.
            if (batch.size() >= kBatch)
                flush();
        }
    }
    flush();
    if (mediaType_ == kOVQMediaTypeAudio || mediaType_ == kOVQMediaTypeMovie) {
        QList<QPair<int, std::int64_t>> durations;
        for (int i = 0; i < all.size() && !stop.stop_requested(); ++i) {
            durations.append({i, QMMediaInfoManager(all[i].path).duration()});
            // The second test sends the remainder: 45 files go as 20, 20 and 5.
            if (durations.size() >= kDurationBatch || i + 1 == all.size()) {
                QMetaObject::invokeMethod(this, [this, durations] { setDurations(durations); }, Qt::QueuedConnection);
                durations.clear();
            }
        }
    }
    // Queued calls to one object run in posting order, so completion arrives after every batch. A
    // stopped scan never reports it.
    if (!stop.stop_requested()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                complete_ = true;
                emit completed();
            },
            Qt::QueuedConnection);
    }
}

void OVQFolderSource::append(const QList<OVQMediaItem>& batch)
{
    items_ += batch;
    emit itemsChanged();
}

void OVQFolderSource::setDurations(const QList<QPair<int, std::int64_t>>& durations)
{
    for (const auto& [index, duration] : durations) {
        if (index < items_.size())
            items_[index].durationUs = duration;
    }
    // Signalled once per batch, not once per item.
    emit itemsChanged();
}
