/*
 * Answers what the model asks about its surroundings: the screen's aspect ratio, a photo's pixel
 * size, a movie's facts and its thumbnail. File questions go to a replaceable function when one is
 * set, otherwise to a built-in reader based on Qt or the codec layer. Movies can also be read
 * ahead into a short list, and later movie queries are answered from it while the file's stamp
 * still matches. All of this state lives in one process-wide object behind one mutex, which is
 * held for copying and list changes but not while a file is read.
 */
#include "ModelServices.h"

#include <LocalFile.h>
#include <QDateTime>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMMediaInfoManager.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>

namespace {

// What a file looked like when it was read: a later change makes what was read stale.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    const QFileInfo file(path);
    // A missing file gets the default stamp, so two stamps of a missing file are equal and what
    // was read stays valid until the file appears.
    return file.exists() ? FileStamp { true, file.size(), file.lastModified() } : FileStamp {};
}

// A movie read ahead.
struct MovieReadAhead {
    QString path;
    FileStamp stamp;
    MovieFileInfo info;
    // The bound the thumbnail was made for; the picture answers only requests with this same
    // bound.
    QSize maximum;
    QImage thumbnail;
};

constexpr std::size_t kMoviesReadAhead = 8;

struct Services {
    std::mutex mutex;
    double screenAspect = 1.6;
    ModelServices::PhotoSizeReader photoSize;
    ModelServices::MovieInfoReader movieInfo;
    ModelServices::MovieThumbnailMaker movieThumbnail;
    std::deque<MovieReadAhead> readAhead;
};

Services& services()
{
    static Services instance;
    return instance;
}

constexpr qint64 kMostPhotoPixels = 200LL * 1000 * 1000;

QSize headerPhotoSize(const QString& path)
{
    // Only a regular local file: a FIFO or device named like a photo would stall the reader.
    const auto file = codara::openLocalFile(path);
    if (!file)
        return {};
    // The content tells the format; a format that only its name tells comes second.
    for (const QByteArray& format : { QByteArray(), codara::imageFormatHint(path) }) {
        // An earlier attempt may have moved the read position, so each format starts again from
        // the first byte.
        file.value()->seek(0);
        QImageReader reader(file.value().get(), format);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        if (!size.isValid())
            continue;
        // A header beyond what the photo reader reads (200 million pixels) is no photo.
        if (static_cast<qint64>(size.width()) * size.height() > kMostPhotoPixels)
            return {};
        // The reported size is the stored one, before rotation. The 270 degree turn contains this
        // bit as well, while 180 degrees does not: a 4000x3000 photo turned by 90 or 270 counts as
        // 3000x4000.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return size;
    }
    return {};
}

MovieFileInfo codecMovieInfo(const QString& path)
{
    MovieFileInfo info;
    const auto media = QMMediaInfoManager::mediaInfoManagerForFile(path);
    // Without a positive length the info goes back as constructed, before `readable` is set.
    if (!media || media->duration() <= 0)
        return info;
    info.readable = true;
    info.hasVideo = media->hasVideo();
    info.hasAudio = media->hasAudio();
    // Microseconds to seconds: 2500000 becomes 2.5.
    info.durationSeconds = static_cast<double>(media->duration()) / 1e6;
    info.subtitleStreams = media->subtitles();
    info.soundStreams = media->audioStreamNames();
    for (const int index : media->subtitleStreamIndexs())
        info.subtitleStreamIndexes.append(index);
    for (const int index : media->audioStreamIndexs())
        info.soundStreamIndexes.append(index);
    return info;
}

QImage codecMovieThumbnail(const QString& path, QSize maximum)
{
    const auto media = QMMediaInfoManager::mediaInfoManagerForFile(path);
    if (!media)
        return {};
    const QImage picture = media->thumbnailImage();
    // Pictures are only ever scaled down: 1920x1080 with a maximum of 320x320 becomes 320x180,
    // while 200x100 stays as it is.
    if (picture.isNull() || (picture.width() <= maximum.width() && picture.height() <= maximum.height()))
        return picture;
    return picture.scaled(maximum, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A copy of one replaceable service, taken under the lock.
template <typename Service>
Service current(Service Services::*member)
{
    // Handing out a copy lets the caller run the function after the lock is released, so a slow
    // reader blocks nobody and may itself call these services without deadlock.
    Services& s = services();
    std::lock_guard lock(s.mutex);
    return s.*member;
}

} // namespace

double ModelServices::screenAspect()
{
    return current(&Services::screenAspect);
}

void ModelServices::setScreenAspect(double widthOverHeight)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    // NaN, infinity, zero and negative ratios fall back to the default.
    s.screenAspect = std::isfinite(widthOverHeight) && widthOverHeight > 0 ? widthOverHeight : 1.6;
}

QSize ModelServices::photoSize(const QString& path)
{
    const PhotoSizeReader reader = current(&Services::photoSize);
    return reader ? reader(path) : headerPhotoSize(path);
}

void ModelServices::setPhotoSizeReader(PhotoSizeReader reader)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.photoSize = std::move(reader);
}

namespace {

// The movie's facts and picture from the file, by the reader set or the codec layer.
MovieFileInfo readMovieInfo(const QString& path)
{
    const ModelServices::MovieInfoReader reader = current(&Services::movieInfo);
    return reader ? reader(path) : codecMovieInfo(path);
}

QImage makeMovieThumbnail(const QString& path, QSize maximum)
{
    const ModelServices::MovieThumbnailMaker maker = current(&Services::movieThumbnail);
    return maker ? maker(path, maximum) : codecMovieThumbnail(path, maximum);
}

// What was read ahead for the path, when the file is as it was then; a stale entry goes.
std::optional<MovieReadAhead> readAheadFor(const QString& path)
{
    Services& s = services();
    const auto samePath = [&](const MovieReadAhead& kept) { return kept.path == path; };
    {
        std::lock_guard lock(s.mutex);
        // Paths that were not read ahead leave here without a disk query.
        if (std::none_of(s.readAhead.begin(), s.readAhead.end(), samePath))
            return std::nullopt;
    }
    const FileStamp stamp = stampOf(path); // off the lock: it asks the disk
    std::lock_guard lock(s.mutex);
    // Searched again because another thread may have dropped or replaced the entry while the lock
    // was released.
    const auto entry = std::find_if(s.readAhead.begin(), s.readAhead.end(), samePath);
    if (entry == s.readAhead.end())
        return std::nullopt;
    if (entry->stamp != stamp) {
        s.readAhead.erase(entry);
        return std::nullopt;
    }
    // Returned by value, since the entry may be pushed out as soon as the lock is gone. It also
    // stays in the list for further queries.
    return *entry;
}

} // namespace

MovieFileInfo ModelServices::movieInfo(const QString& path)
{
    if (const std::optional<MovieReadAhead> ready = readAheadFor(path))
        return ready->info;
    return readMovieInfo(path);
}

void ModelServices::setMovieInfoReader(MovieInfoReader reader)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.movieInfo = std::move(reader);
    s.readAhead.clear(); // read by the reader replaced
}

QImage ModelServices::movieThumbnail(const QString& path, QSize maximum)
{
    // A request for another size is made afresh from the file and leaves the entry alone.
    if (const std::optional<MovieReadAhead> ready = readAheadFor(path); ready && ready->maximum == maximum)
        return ready->thumbnail;
    return makeMovieThumbnail(path, maximum);
}

void ModelServices::setMovieThumbnailMaker(MovieThumbnailMaker maker)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.movieThumbnail = std::move(maker);
    // Facts and picture share an entry, so a new maker discards both.
    s.readAhead.clear();
}

void ModelServices::readMovieAhead(const QString& path, QSize maximum)
{
    MovieReadAhead entry;
    entry.path = path;
    // Stamped before reading: if the file changes during the read, the later comparison fails and
    // the entry is dropped.
    entry.stamp = stampOf(path);
    entry.info = readMovieInfo(path);
    entry.maximum = maximum;
    entry.thumbnail = makeMovieThumbnail(path, maximum);
    Services& s = services();
    std::lock_guard lock(s.mutex);
    // Keeps one entry per path; a movie read again moves to the back as the newest.
    std::erase_if(s.readAhead, [&](const MovieReadAhead& kept) { return kept.path == path; });
    s.readAhead.push_back(std::move(entry));
    // The oldest go first: a ninth movie pushes out the one read ahead earliest.
    while (s.readAhead.size() > kMoviesReadAhead)
        s.readAhead.pop_front();
}
