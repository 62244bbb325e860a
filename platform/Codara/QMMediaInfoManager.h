#pragma once
// What a media file holds: its length, whether it has pictures and sound, the picture size, its
// sound and subtitle streams with display names (the default stream first), and a thumbnail.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QMMediaInfoManager {
public:
    // YES when the layer can read pictures or sound from the file.
    static bool canOpenFile(const QString& path);
    static std::shared_ptr<QMMediaInfoManager> mediaInfoManagerForFile(const QString& path);

    // An unreadable file gives a duration of 0 and nothing else.
    explicit QMMediaInfoManager(const QString& path);

    // Microseconds; 0 when the file cannot be read.
    int64_t duration() const { return durationUs_; }
    bool hasVideo() const { return hasVideo_; }
    bool hasAudio() const { return hasAudio_; }
    // The picture size as shown, turned by the rotation the file keeps.
    int width() const { return width_; }
    int height() const { return height_; }
    // Clockwise degrees (0, 90, 180, 270) the stored pictures are turned by to show them upright.
    int rotation() const { return rotation_; }
    // File stream indexes, in the order of the names.
    const QList<int>& subtitleStreamIndexs() const { return subtitleStreams_; }
    const QList<int>& audioStreamIndexs() const { return audioStreams_; }
    const QStringList& subtitles() const { return subtitleNames_; }
    const QStringList& audioStreamNames() const { return audioNames_; }
    // The first picture of the movie at its own size, or the attached cover picture; null when
    // there is none. Made when first asked for.
    QImage thumbnailImage() const;

private:
    QString path_;
    int64_t durationUs_ = 0;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    int width_ = 0;
    int height_ = 0;
    int rotation_ = 0;
    int coverStream_ = -1;
    QList<int> subtitleStreams_;
    QList<int> audioStreams_;
    QStringList subtitleNames_;
    QStringList audioNames_;
};
