#pragma once
// The motion pictures prepared last, by photo file and picture size. A transition beside a motion
// shows the same photo fitted into the picture, half the motion's size, so it takes its picture
// from the motion's instead of reading the photo again: decoding a large JPEG costs about the
// same at any scale, fitting the prepared picture far less. An effect put in place of a motion,
// or a transition put back beside one, finds the photo the same way.
//
// The picture kept last stays kept. Older ones stay only while someone else (a loaded composer)
// still holds them, so that they cost no memory of their own: the memory kept for nobody is at
// most one picture, as with a single entry. A movie's composers load in order, and a photo's
// transition before its motion, the motion and the transition after it ask for it in a row. The
// file's identity, size and change time are part of the key, so a photo changed on disk is read
// again. Safe from any thread.

#include <QImage>
#include <QString>
#include <deque>
#include <mutex>
#include <optional>

class GFRecentPicture {
public:
    // What tells one state of a file from another.
    struct FileStamp {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long bytes = 0;
        long long changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // The file's stamp; none when it cannot be read.
    static std::optional<FileStamp> stampOf(const QString& path);

    static GFRecentPicture& shared();

    // The kept picture of this file state at this picture size, or a null image.
    QImage find(const QString& path, const FileStamp& stamp, QSize picture) const;
    // Keeps `prepared` as the picture kept last.
    void keep(const QString& path, const FileStamp& stamp, QSize picture, const QImage& prepared);
    // Lets go of the older pictures nobody else holds any more, as a composer does when it unloads.
    void release();
    // Lets go of every kept picture, as a build does when it ends.
    void clear();

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        QSize picture;
        QImage prepared;
    };
    void releaseUnheld();

    mutable std::mutex mutex_;
    // The picture kept last first.
    std::deque<Entry> entries_;
};
