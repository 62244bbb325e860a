/*
 * Keeps a movie clip's times in step with the transitions beside it, and makes the picture file
 * that its cell shows. Connecting a transition takes its share off the clip's duration and moves
 * whichever of the two comes later; disconnecting gives the share back. Thumbnails go from a movie
 * path to a picture and then to a cache file named after that path, and restoreMissingThumbnail
 * runs those steps when the cell's file is gone.
 */
#include "KDQuartzMovie.h"

#include "ModelServices.h"

#include <Check.h>
#include <Log.h>
#include <SystemPaths.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

// The mute flag and the movie location are left out because their setters write silently, so no
// observer would hear of a change.
QStringList KDQuartzMovie::observedKeys() const
{
    return KDQuartzObject::observedKeys()
        + QStringList {QStringLiteral("realTrackStart"), QStringLiteral("trimStart"), QStringLiteral("trimStop"),
                       QStringLiteral("volume"),         QStringLiteral("subtitleIndex"), QStringLiteral("pluginSubtitle"),
                       QStringLiteral("soundIndex"),     QStringLiteral("rotation")};
}

std::shared_ptr<KDObject> KDQuartzMovie::copy() const
{
    auto clip = std::make_shared<KDQuartzMovie>();
    // Brings the effect fields and the shared cells; the clip's own fields follow, also without
    // notifications.
    copyObjectInto(*clip);
    clip->writeSilently(clip->trimStart_, trimStart());
    clip->writeSilently(clip->trimStop_, trimStop());
    clip->writeSilently(clip->movieLocation_, movieLocation());
    clip->writeSilently(clip->realTrackStart_, realTrackStart());
    clip->writeSilently(clip->mute_, mute());
    clip->writeSilently(clip->volume_, volume());
    clip->writeSilently(clip->subtitleIndex_, subtitleIndex());
    clip->writeSilently(clip->pluginSubtitle_, pluginSubtitle());
    clip->writeSilently(clip->soundIndex_, soundIndex());
    clip->writeSilently(clip->rotation_, rotation());
    return clip;
}

void KDQuartzMovie::copyFromSource(const KDObject& source)
{
    KDQuartzObject::copyFromSource(source);
    const auto* clip = dynamic_cast<const KDQuartzMovie*>(&source);
    // A source that is no movie has already given its effect fields; this clip then keeps its own
    // trims, sound and rotation.
    if (!clip)
        return;
    setTrimStart(clip->trimStart());
    setTrimStop(clip->trimStop());
    setMovieLocation(clip->movieLocation());
    setRealTrackStart(clip->realTrackStart());
    setMute(clip->mute());
    setVolume(clip->volume());
    setSubtitleIndex(clip->subtitleIndex());
    setPluginSubtitle(clip->pluginSubtitle());
    setSoundIndex(clip->soundIndex());
    setRotation(clip->rotation());
}

// ---- transitions next to the clip -------------------------------------------------------------

namespace {

// A transition of 3 s over 2 photos has a share of 1.5 s.
double shareOf(const KDQuartzObject& transition)
{
    return transition.duration() / static_cast<double>(transition.needImageCount());
}

double endOf(const KDObject& item)
{
    return item.trackStart() + item.duration();
}

} // namespace

void KDQuartzMovie::reduceDurationOfConnectedObject(KDQuartzObject& transition)
{
    MV_CHECK(transition.needImageCount() != 1);
    MV_CHECK(transition.needImageCount() > 0);
    const double share = shareOf(transition);
    if (duration() - share < kMinimumOwnDuration) {
        // The clip keeps one second of its own; the transition gives way. A clip already at or
        // below the minimum leaves the transition no time at all rather than a negative one.
        const double available = std::max(0.0, duration() - kMinimumOwnDuration);
        // With a clip of 1.5 s and a transition of 2 s over 2 photos, the share of 1 s would leave
        // 0.5 s. So 0.5 s is available, and the transition and the clip both end up 1 s long.
        transition.setDuration(available * static_cast<double>(transition.needImageCount()));
        setDuration(kMinimumOwnDuration);
        return;
    }
    setDuration(duration() - share);
}

void KDQuartzMovie::connectLeftObject(KDQuartzObject& transition)
{
    // Must come first: it may shorten the transition, and both starts below depend on the
    // transition's final duration. A transition at 10 s lasting 2 s over 2 photos puts the clip at
    // 12 s and its real start at 11 s.
    reduceDurationOfConnectedObject(transition);
    setTrackStart(endOf(transition));
    setRealTrackStart(trackStart() - shareOf(transition));
}

void KDQuartzMovie::connectRightObject(KDQuartzObject& transition)
{
    reduceDurationOfConnectedObject(transition);
    // Reads the clip's end after the reduction, so the transition begins where the shortened clip
    // stops.
    transition.setTrackStart(endOf(*this));
}

void KDQuartzMovie::disConnectLeftObject(KDQuartzObject& transition)
{
    // The share is worked out from the transition as it stands now, so the clip regains what it
    // lost if the transition's duration and photo count are unchanged since connecting.
    setDuration(duration() + shareOf(transition));
    setTrackStart(endOf(transition));
    setRealTrackStart(trackStart());
}

void KDQuartzMovie::disConnectRightObject(KDQuartzObject& transition)
{
    setDuration(duration() + shareOf(transition));
}

void KDQuartzMovie::disConnectBothSide()
{
    // Rebuilds the full length from the trims, so neither transition is needed to know what was
    // taken off.
    setDuration(trimStop() - trimStart());
    setRealTrackStart(trackStart());
}

// ---- thumbnails -----------------------------------------------------------------------------

QImage KDQuartzMovie::createThumbnailFromFile(const QString& path, QSize maximum)
{
    QImage picture = ModelServices::movieThumbnail(path, maximum);
    if (!picture.isNull() && (picture.width() > maximum.width() || picture.height() > maximum.height()))
        picture = picture.scaled(maximum, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QString KDQuartzMovie::thumbnailPathForMovie(const QString& moviePath)
{
    const QFileInfo movie(moviePath);
    // The tag comes from the absolute path, so movies of the same name in different folders get
    // different files, while the same path leads to the same file again.
    const QByteArray tag = QCryptographicHash::hash(movie.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
                               .toHex()
                               .left(12);
    return mv::privateCacheFolder() + QLatin1Char('/') + movie.completeBaseName() + QLatin1Char('-')
        + QString::fromLatin1(tag) + QStringLiteral("_movie_flag_.jpg");
}

QString KDQuartzMovie::thumbnailSaveForMovie(const QString& moviePath)
{
    return thumbnailSaveForMovie(createThumbnailFromFile(moviePath, kThumbnailSize), moviePath);
}

QString KDQuartzMovie::thumbnailSaveForMovie(const QImage& picture, const QString& moviePath)
{
    const QString path = thumbnailPathForMovie(moviePath);
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && !picture.isNull())
        written = picture.save(&file, "JPG", 90);
    // QSaveFile puts the file in place at commit, so a failed write leaves an earlier thumbnail as
    // it was. The path is answered even then, and callers have to look whether the file exists.
    if (!written || !file.commit())
        MV_LOG_ERROR("the thumbnail of {} cannot be written to {}", moviePath.toStdString(), path.toStdString());
    return path;
}

bool KDQuartzMovie::restoreMissingThumbnail()
{
    const KDImagePtr cell = firstImage();
    if (!cell)
        return false;
    if (QFileInfo::exists(cell->path()))
        return true;
    const QImage picture = createThumbnailFromFile(movieLocation(), kThumbnailSize);
    // Stops before saving, so a movie that yields no picture writes no file and leaves the cell's
    // path alone.
    if (picture.isNull())
        return false;
    const QString path = thumbnailSaveForMovie(picture, movieLocation());
    if (!QFileInfo::exists(path))
        return false;
    cell->setPath(path);
    return true;
}
