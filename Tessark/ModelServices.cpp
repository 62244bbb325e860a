#include "ModelServices.h"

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
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

} // namespace

double ModelServices::screenAspect()
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    return s.screenAspect;
}

void ModelServices::setScreenAspect(double widthOverHeight)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.screenAspect = std::isfinite(widthOverHeight) && widthOverHeight > 0 ? widthOverHeight : 1.6;
}

QSize ModelServices::photoSize(const QString& path)
{
    PhotoSizeReader reader;
    {
        Services& s = services();
        std::lock_guard lock(s.mutex);
        reader = s.photoSize;
    }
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
    MovieInfoReader reader;
    {
        Services& s = services();
        std::lock_guard lock(s.mutex);
        reader = s.movieInfo;
    }
    return reader ? reader(path) : MovieFileInfo {};
}

void ModelServices::setMovieInfoReader(MovieInfoReader reader)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.movieInfo = std::move(reader);
}

QImage ModelServices::movieThumbnail(const QString& path, QSize maximum)
{
    MovieThumbnailMaker maker;
    {
        Services& s = services();
        std::lock_guard lock(s.mutex);
        maker = s.movieThumbnail;
    }
    return maker ? maker(path, maximum) : QImage();
}

void ModelServices::setMovieThumbnailMaker(MovieThumbnailMaker maker)
{
    Services& s = services();
    std::lock_guard lock(s.mutex);
    s.movieThumbnail = std::move(maker);
}
