#pragma once
// What the project model asks of the machine, behind replaceable functions so that the model
// runs the same in tests, in the program and on a machine without a screen:
//  - the main screen's aspect ratio (width / height; 1.6 without a screen),
//  - the pixel size of a photo, read from the file's header only,
//  - what the codec layer tells of a movie file, and a picture of it for its thumbnail (by
//    default the codec layer itself answers). Both can be read ahead on a worker thread, so
//    that the model's edit on the main thread finds them ready.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

struct MovieFileInfo {
    bool readable = false;  // a file the codec layer can read
    bool hasVideo = false;
    bool hasAudio = false;
    double durationSeconds = 0.0;
    QStringList subtitleStreams; // names; the first is the default
    QStringList soundStreams;
    QList<qint64> subtitleStreamIndexes; // the file's stream numbers, in the order of the names
    QList<qint64> soundStreamIndexes;
};

class ModelServices {
public:
    using PhotoSizeReader = std::function<QSize(const QString& path)>;
    using MovieInfoReader = std::function<MovieFileInfo(const QString& path)>;
    using MovieThumbnailMaker = std::function<QImage(const QString& path, QSize maximum)>;

    static double screenAspect();
    static void setScreenAspect(double widthOverHeight);

    // An invalid size when the file is not a readable picture. The size is the picture as
    // shown: a photo that its camera marked as turned by a quarter has its sides swapped.
    static QSize photoSize(const QString& path);
    static void setPhotoSizeReader(PhotoSizeReader reader); // empty: the built-in header reader

    static MovieFileInfo movieInfo(const QString& path);
    static void setMovieInfoReader(MovieInfoReader reader);

    static QImage movieThumbnail(const QString& path, QSize maximum);
    static void setMovieThumbnailMaker(MovieThumbnailMaker maker);

    // Reads the movie's facts and its picture at most `maximum` now, on the calling thread, and
    // keeps them: movieInfo and movieThumbnail of that path answer from them for as long as the
    // file has not changed since. The latest few are kept; replacing a reader drops them.
    static void readMovieAhead(const QString& path, QSize maximum);
};
