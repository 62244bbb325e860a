#include "ModelServices.h"

#include <LocalFile.h>
#include <QMMediaInfoManager.h>

#include <QImageIOHandler>
#include <QImageReader>

#include <cmath>
#include <mutex>

namespace {

struct Services {
    std::mutex mutex;
    double screenAspect = 1.6;
    ModelServices::PhotoSizeReader photoSize;
    ModelServices::MovieInfoReader movieInfo;
    ModelServices::MovieThumbnailMaker movieThumbnail;
};

Services& services()
{
    static Services instance;
    return instance;
}

QSize headerPhotoSize(const QString& path)
{
    // Only a regular local file: a FIFO or device named like a photo would stall the reader.
    const auto file = codara::openLocalFile(path);
    if (!file)
        return {};
    // The content tells the format; a format that only its name tells comes second.
    for (const QByteArray& format : { QByteArray(), codara::imageFormatHint(path) }) {
        file.value()->seek(0);
        QImageReader reader(file.value().get(), format);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        if (!size.isValid())
            continue;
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
    if (!media || media->duration() <= 0)
        return info;
    info.readable = true;
    info.hasVideo = media->hasVideo();
    info.hasAudio = media->hasAudio();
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
    if (picture.isNull() || (picture.width() <= maximum.width() && picture.height() <= maximum.height()))
        return picture;
    return picture.scaled(maximum, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A copy of one replaceable service, taken under the lock.
template <typename Service>
Service current(Service Services::*member)
{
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

MovieFileInfo ModelServices::movieInfo(const QString& path)
{
    const MovieInfoReader reader = current(&Services::movieInfo);
    return reader ? reader(path) : codecMovieInfo(path);
}

void ModelServices::setMovieInfoReader(MovieInfoReader reader)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.movieInfo = std::move(reader);
}

QImage ModelServices::movieThumbnail(const QString& path, QSize maximum)
{
    const MovieThumbnailMaker maker = current(&Services::movieThumbnail);
    return maker ? maker(path, maximum) : codecMovieThumbnail(path, maximum);
}

void ModelServices::setMovieThumbnailMaker(MovieThumbnailMaker maker)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.movieThumbnail = std::move(maker);
}
