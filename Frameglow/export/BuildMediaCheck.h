#pragma once
// The media files a build reads, checked before it writes anything: every photo is decoded, every
// movie clip opened with its first picture read, every sound opened with its sound read. A file
// that is gone or cannot be used is named once with what is wrong with it, so that one message
// can tell the user every file to mend.

#include <KDSlideshow.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

struct UnusableMedia {
    enum class Kind { Photo, Movie, Sound };
    QString path;
    Kind kind = Kind::Photo;
    bool missing = false;
    // What the reader said, for the log.
    QString reason;
};

class BuildMediaCheck {
public:
    struct Media {
        QString path;
        UnusableMedia::Kind kind;
    };
    // Every photo and movie of the storyboard in its order, then every sound, each file once.
    static std::vector<Media> mediaOf(const KDSlideshow& slideshow);

    // The files of the slideshow that cannot be used, in the order of mediaOf(). Reads files: never
    // on the main thread. Stops early, answering what it found, once `stop` is set.
    static std::vector<UnusableMedia> unusable(const KDSlideshow& slideshow, const std::atomic<bool>& stop);

    // Why the file cannot be used as a photo, a movie clip or a sound; empty when it can.
    static QString photoProblem(const QString& path);
    static QString movieProblem(const QString& path);
    static QString soundProblem(const QString& path);

    // The message that names the first `shown` of them (and how many more there are).
    static QString message(const std::vector<UnusableMedia>& unusable, int shown = 12);
};
