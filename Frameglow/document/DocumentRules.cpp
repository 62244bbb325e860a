#include "DocumentRules.h"

#include <Check.h>

#include <QFileInfo>

namespace DocumentRules {

QString rename(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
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
    for (int64_t i = 0; i < slideshow.countOfSoundTrack() - 1; ++i) {
        const auto track = slideshow.audioTrackAtIndex(i);
        if (track && track->countOfMedias() > 0)
            return true;
    }
    return false;
}

} // namespace DocumentRules
