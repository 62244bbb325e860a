#pragma once
// The media of a generated project, written once into a private folder: photos of the shapes a
// user brings (3:2, 4:3, 2:3 upright, square, a 4:1 panorama, a tiny one and a 24-megapixel
// camera photo), each a picture of its own with detail from edge to edge, a short movie clip with
// sound, and a piece of music.

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <vector>

class MovieMedia {
public:
    struct Photo {
        QString shape;
        QSize size;
        QString path;
    };

    // Writes everything; ok() tells whether it could.
    MovieMedia();

    bool ok() const { return ok_; }
    QString error() const { return error_; }
    const std::vector<Photo>& photos() const { return photos_; }
    // A 1.5 s clip of 320 x 180 pictures with sound.
    QString movie() const { return movie_; }
    // 30 s of music.
    QString music() const { return music_; }
    QString folder() const { return folder_.path(); }

    // Runs the ffmpeg program; answers its error output when it fails.
    static QString runFfmpeg(const QStringList& arguments);

private:
    QTemporaryDir folder_;
    std::vector<Photo> photos_;
    QString movie_;
    QString music_;
    bool ok_ = false;
    QString error_;
};
