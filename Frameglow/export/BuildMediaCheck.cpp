/*
 * Collects the files a slideshow uses and tries to read each one the way its kind needs.
 * unusable() drives the check: mediaOf() lists the files, a missing one is reported at once, and
 * the others go to the problem function of their kind. An empty reason means "usable" throughout,
 * so a problem function must put some text in place of a reader error that is empty. message()
 * then turns the entries into localized lines for the user, while the reasons go to the log.
 */
#include "BuildMediaCheck.h"

#include <GFPhotoReader.h>
#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <KDVideoTrack.h>
#include <Localization.h>
#include <Log.h>
#include <QMAudioParam.h>
#include <QMMediaInfoManager.h>
#include <QMReadFile.h>

#include <QFileInfo>
#include <QSet>

#include <array>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

// A photo is decoded at an eighth of its size: every byte of its picture data is read all the
// same, in a fraction of the time.
constexpr double kPhotoCheckScale = 0.125;

} // namespace

std::vector<BuildMediaCheck::Media> BuildMediaCheck::mediaOf(const KDSlideshow& slideshow)
{
    std::vector<Media> media;
    QSet<QString> seen;
    // Files are told apart by their path text, and a path keeps the kind of its first use. Empty
    // paths are left out.
    const auto add = [&](const QString& path, UnusableMedia::Kind kind) {
        if (path.isEmpty() || seen.contains(path))
            return;
        seen.insert(path);
        media.push_back({path, kind});
    };
    const auto videoTrack = slideshow.videoTrack();
    for (int64_t i = 0; i < videoTrack->quartzObjectCount(); ++i) {
        const auto object = videoTrack->quartzObjectAtIndex(i);
        // The movie test comes first; any other object may hold several pictures, and each path is
        // added. An index without an object is skipped.
        if (const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(object))
            add(movie->movieLocation(), UnusableMedia::Kind::Movie);
        else if (object)
            for (const QString& path : object->imagePaths())
                add(path, UnusableMedia::Kind::Photo);
    }
    for (const auto& track : slideshow.audioTracks()) {
        for (int64_t i = 0; i < track->countOfMedias(); ++i) {
            if (const auto sound = track->audioAtIndex(i))
                add(sound->file(), UnusableMedia::Kind::Sound);
        }
    }
    return media;
}

QString BuildMediaCheck::photoProblem(const QString& path)
{
    const GFPhotoReader reader(path);
    // An empty size ends the check before the costlier decoding.
    if (reader.size().isEmpty())
        return reader.errorString().isEmpty() ? QStringLiteral("no picture") : reader.errorString();
    // Decoding can fail in two ways: no picture at all, or a picture together with an error text.
    // The last return reports the second.
    const QImage picture = reader.read(kPhotoCheckScale);
    if (picture.isNull())
        return reader.errorString().isEmpty() ? QStringLiteral("no picture") : reader.errorString();
    // A picture whose data ends early is grey where it is missing.
    return reader.errorString();
}

QString BuildMediaCheck::movieProblem(const QString& path)
{
    const QMMediaInfoManager info(path);
    // The stream information is asked first, so a file without a picture stream or a length is
    // refused before a decoder is opened.
    if (info.duration() <= 0 || !info.hasVideo())
        return QStringLiteral("no pictures that can be read");
    QMReadFile reader;
    // Sound and subtitles are switched off, so the result depends on the pictures alone.
    reader.setDisableAudio(true);
    reader.setDisableSubtitle(true);
    const uint8_t* frame = nullptr;
    // The || keeps a frame from being requested of a file that did not open.
    if (!reader.openFile(path) || !reader.getVideoARGBFrame(&frame, nullptr, true))
        return QStringLiteral("its first picture cannot be decoded");
    return {};
}

QString BuildMediaCheck::soundProblem(const QString& path)
{
    const QMMediaInfoManager info(path);
    if (info.duration() <= 0 || !info.hasAudio())
        return QStringLiteral("no sound that can be read");
    QMReadFile reader;
    // The mirror of movieProblem(): with pictures switched off, the sound alone decides.
    reader.setDisableVideo(true);
    reader.setDisableSubtitle(true);
    // One small buffer is enough, since a single successful read shows that the sound can be
    // decoded.
    std::array<uint8_t, 4096> samples {};
    int64_t time = 0;
    // Zero counts as failure too: a file that opens but yields no samples is not usable.
    if (!reader.openFile(path)
        || reader.getAudioSample(samples.data(), int(samples.size()), &time, QMAudioParam(), true) <= 0)
        return QStringLiteral("its sound cannot be decoded");
    return {};
}

std::vector<UnusableMedia> BuildMediaCheck::unusable(const KDSlideshow& slideshow, const std::atomic<bool>& stop)
{
    std::vector<UnusableMedia> found;
    for (const Media& media : mediaOf(slideshow)) {
        // Looked at between files, so a file already being read is finished first.
        if (stop)
            break;
        // isFile() is also false for a folder, which is then reported as missing.
        UnusableMedia entry {media.path, media.kind, !QFileInfo(media.path).isFile(), {}};
        if (entry.missing) {
            entry.reason = QStringLiteral("the file cannot be found");
        } else {
            switch (media.kind) {
            case UnusableMedia::Kind::Photo:
                entry.reason = photoProblem(media.path);
                break;
            case UnusableMedia::Kind::Movie:
                entry.reason = movieProblem(media.path);
                break;
            case UnusableMedia::Kind::Sound:
                entry.reason = soundProblem(media.path);
                break;
            }
            // Files that passed leave the loop here; a missing file has its reason already and
            // skips this test.
            if (entry.reason.isEmpty())
                continue;
        }
        // Logged before the move below, which empties `entry`.
        MV_LOG_WARN("The build cannot use {}: {}", media.path.toStdString(), entry.reason.toStdString());
        found.push_back(std::move(entry));
    }
    return found;
}

QString BuildMediaCheck::message(const std::vector<UnusableMedia>& unusable, int shown)
{
    QStringList lines;
    for (const UnusableMedia& media : unusable) {
        if (lines.size() == shown)
            break;
        // A missing file gets the same text whatever its kind; the kind matters for files that
        // exist.
        const char* key = "Lan_MediaNotFound";
        if (!media.missing) {
            switch (media.kind) {
            case UnusableMedia::Kind::Photo:
                key = "Lan_PhotoUnusable";
                break;
            case UnusableMedia::Kind::Movie:
                key = "Lan_MovieUnusable";
                break;
            case UnusableMedia::Kind::Sound:
                key = "Lan_SoundUnusable";
                break;
            }
        }
        lines << text(key).arg(media.path);
    }
    // With 15 entries and `shown` at 12, twelve files are named and the extra line counts 3.
    if (int(unusable.size()) > shown)
        lines << text("Lan_AndMore").arg(int(unusable.size()) - shown);
    return text("Lan_BuildUnusableMedia").arg(lines.join(QLatin1Char('\n')));
}
