/*
 * Answers questions about output paths, addresses and slideshows from the arguments and the file
 * system alone, keeping no state between calls. The checks on slideshows only read them. The list
 * of missing media and its message work as a pair: one gathers the paths, the other shortens them
 * for display.
 */
#include "DocumentRules.h"

#include <Check.h>
#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <KDVideoTrack.h>
#include <Localization.h>

#include <QFileInfo>

namespace DocumentRules {

QString rename(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
    // The complete base name runs up to the last dot, so a taken "show.v2.mp4" is tried next as
    // "show.v2(1).mp4", then as "show.v2(2).mp4".
    const QString base = info.completeBaseName();
    const QString extension = info.suffix();
    for (int counter = 1;; ++counter) {
        const QString candidate = QStringLiteral("%1/%2(%3).%4").arg(folder, base).arg(counter).arg(extension);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QUrl mailURL(const QString& mailBox, const QString& subject, const QString& body)
{
    auto encoded = [](QString text) { return text.replace(QLatin1Char(' '), QStringLiteral("%20")); };
    // Strict mode refuses a malformed address instead of repairing it, so the check below sees the
    // text as it was built.
    const QUrl url(QStringLiteral("mailto:%1?subject=%2&body=%3").arg(mailBox, encoded(subject), encoded(body)),
                   QUrl::StrictMode);
    MV_CHECK(url.isValid());
    return url;
}

std::optional<OutputAction> outputActionForIndex(int64_t index)
{
    switch (index) {
    case 1:
        return OutputAction::LocalMovie;
    case 3:
        return OutputAction::YouTube;
    case 4:
        return OutputAction::Facebook;
    case 6:
        return OutputAction::Disc;
    case 7:
        return OutputAction::MediaLibrary;
    default:
        return std::nullopt;
    }
}

bool existAudios(const KDSlideshow& slideshow)
{
    for (int64_t i = 0; i < slideshow.countOfSoundTrack(); ++i) {
        const auto track = slideshow.audioTrackAtIndex(i);
        if (track && track->duration() > 0)
            return true;
    }
    return false;
}

bool canSyncDuration(const KDSlideshow& slideshow)
{
    if (slideshow.videoTrack()->countOfMedias() == 0)
        return false;
    // The last sound track is left out of the search: with three tracks only 0 and 1 are looked
    // at, and with a single track the answer is false.
    for (int64_t i = 0; i < slideshow.countOfSoundTrack() - 1; ++i) {
        const auto track = slideshow.audioTrackAtIndex(i);
        if (track && track->countOfMedias() > 0)
            return true;
    }
    return false;
}

QStringList missingMediaFiles(const std::vector<KDSlideshowPtr>& slideshows)
{
    QStringList missing;
    const auto check = [&missing](const QString& path) {
        // An empty path means no file to look for, and a folder at the path counts as missing. The
        // search through the list keeps a file used twice from being named twice.
        if (!path.isEmpty() && !missing.contains(path) && !QFileInfo(path).isFile())
            missing.append(path);
    };
    for (const auto& slideshow : slideshows) {
        if (!slideshow)
            continue;
        const auto videoTrack = slideshow->videoTrack();
        for (int64_t i = 0; i < videoTrack->quartzObjectCount(); ++i) {
            // A movie is checked by its one location, any other object by each of its image paths;
            // a null object is passed over.
            const auto object = videoTrack->quartzObjectAtIndex(i);
            if (const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(object))
                check(movie->movieLocation());
            else if (object)
                for (const QString& path : object->imagePaths())
                    check(path);
        }
        for (const auto& track : slideshow->audioTracks())
            for (int64_t i = 0; i < track->countOfMedias(); ++i)
                if (const auto sound = track->audioAtIndex(i))
                    check(sound->file());
    }
    return missing;
}

QString missingMediaMessage(const QString& projectName, const QStringList& missing, int shown)
{
    // With 15 missing files and 12 shown, the message has 12 paths and a last line that counts the
    // other 3.
    QStringList lines = missing.mid(0, shown);
    if (missing.size() > shown)
        lines.append(mv::localizedString(QStringLiteral("Lan_AndMore")).arg(missing.size() - shown));
    return mv::localizedString(QStringLiteral("Lan_MissingMediaOnOpen")).arg(projectName, lines.join(QLatin1Char('\n')));
}

} // namespace DocumentRules
