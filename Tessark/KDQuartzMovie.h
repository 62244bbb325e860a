#pragma once
// A movie clip on the video track: an effect object named "Movie" with one thumbnail cell, the
// movie file, the used part trimStart..trimStop, where its picture really starts, its sound
// (mute, volume 0..256), its subtitle and sound streams and its rotation.
//
// A transition next to the clip overlaps it by the transition's share (duration / photo
// count), which the clip's own duration loses; the clip always keeps at least 1.0 s.
//
// Observed keys after the effect object's, with their values: "realTrackStart", "trimStart",
// "trimStop", "volume" double; "subtitleIndex", "soundIndex" qint64; "pluginSubtitle" QString;
// "rotation" int.

#include "KDQuartzObject.h"

#include <QImage>

class KDQuartzMovie final : public KDQuartzObject {
public:
    // The least a clip keeps of its own length next to transitions.
    static constexpr double kMinimumOwnDuration = 1.0;
    // The thumbnail picture of a movie is no larger than this.
    static constexpr QSize kThumbnailSize {800, 600};

    KDQuartzMovie() = default;

    QStringList observedKeys() const override;
    std::shared_ptr<KDObject> copy() const override;
    void copyFromSource(const KDObject& source) override;
    bool isVideo() const override { return true; }

    // ---- transitions next to the clip ----
    void reduceDurationOfConnectedObject(KDQuartzObject& transition);
    void connectLeftObject(KDQuartzObject& transition);
    void connectRightObject(KDQuartzObject& transition);
    void disConnectLeftObject(KDQuartzObject& transition);
    void disConnectRightObject(KDQuartzObject& transition);
    void disConnectBothSide();

    // ---- thumbnails ----
    // A picture of the movie no larger than `maximum`; null when none can be made.
    static QImage createThumbnailFromFile(const QString& path, QSize maximum);
    // The thumbnail file of a movie: in the private cache folder (kept across logins, since
    // projects store its path), unique to the movie's full path, named
    // "<movie name>-<tag>_movie_flag_.jpg".
    static QString thumbnailPathForMovie(const QString& moviePath);
    // Writes the movie's picture (or the given one) as its thumbnail file; answers the path.
    static QString thumbnailSaveForMovie(const QString& moviePath);
    static QString thumbnailSaveForMovie(const QImage& picture, const QString& moviePath);
    // When the thumbnail cell's file is gone, makes it again from the movie and points the cell
    // at it; answers whether the cell's file exists afterwards.
    bool restoreMissingThumbnail();

    // ---- fields ----
    bool mute() const { return read(mute_); }
    void setMute(bool mute) { writeSilently(mute_, mute); }
    QString movieLocation() const { return read(movieLocation_); }
    void setMovieLocation(const QString& path) { writeSilently(movieLocation_, path); }
    double trimStart() const { return read(trimStart_); }
    void setTrimStart(double seconds) { write(QStringLiteral("trimStart"), trimStart_, seconds); }
    double trimStop() const { return read(trimStop_); }
    void setTrimStop(double seconds) { write(QStringLiteral("trimStop"), trimStop_, seconds); }
    double realTrackStart() const { return read(realTrackStart_); }
    void setRealTrackStart(double seconds) { write(QStringLiteral("realTrackStart"), realTrackStart_, seconds); }
    int rotation() const { return read(rotation_); }
    void setRotation(int degrees) { write(QStringLiteral("rotation"), rotation_, degrees); }
    double volume() const { return read(volume_); }
    void setVolume(double volume) { write(QStringLiteral("volume"), volume_, volume); }
    qint64 subtitleIndex() const { return read(subtitleIndex_); }
    void setSubtitleIndex(qint64 index) { write(QStringLiteral("subtitleIndex"), subtitleIndex_, index); }
    QString pluginSubtitle() const { return read(pluginSubtitle_); }
    void setPluginSubtitle(const QString& path) { write(QStringLiteral("pluginSubtitle"), pluginSubtitle_, path); }
    qint64 soundIndex() const { return read(soundIndex_); }
    void setSoundIndex(qint64 index) { write(QStringLiteral("soundIndex"), soundIndex_, index); }

private:
    bool mute_ = false;
    QString movieLocation_;
    double trimStart_ = 0.0;
    double trimStop_ = 0.0;
    double realTrackStart_ = 0.0;
    int rotation_ = 0;
    double volume_ = 256.0;
    qint64 subtitleIndex_ = -2;
    QString pluginSubtitle_;
    qint64 soundIndex_ = -1;
};

using KDQuartzMoviePtr = std::shared_ptr<KDQuartzMovie>;
