/*
 * Sorts a path by the cheapest test first: its suffix, then a list of refused suffixes, and only
 * then the codec layer. One memo behind a mutex holds the last path, its code and the replaceable
 * probe. Only checkMediaFileTypeByPath() reuses the remembered code; the lighter checks probe
 * anew.
 */
#include "TimelineMediaTyping.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMMediaInfoManager.h>
#include <QStringList>
#include <TLMediaType.h>
#include <mutex>

namespace {

struct Memo {
    std::mutex mutex;
    QString path;
    int32_t code = TLMediaTypeNone;
    TimelineMediaTyping::Probe probe;
};

Memo& memo()
{
    static Memo shared;
    return shared;
}

std::optional<TimelineMediaTyping::MediaFacts> probeWithCodec(const QString& path)
{
    if (!QMMediaInfoManager::canOpenFile(path))
        return std::nullopt;
    const auto info = QMMediaInfoManager::mediaInfoManagerForFile(path);
    if (!info)
        return std::nullopt;
    return TimelineMediaTyping::MediaFacts { info->hasVideo(), info->hasAudio(), info->width() };
}

bool notSupportedVideo(const QString& path)
{
    static const QStringList kNotSupported { QStringLiteral("vob"), QStringLiteral("VOB"), QStringLiteral("m4p"),
        QStringLiteral("M4P"), QStringLiteral("swf"), QStringLiteral("SWF") };
    return kNotSupported.contains(QFileInfo(path).suffix());
}

} // namespace

bool TimelineMediaTyping::hasImageExtension(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toUtf8();
    if (suffix.isEmpty())
        return false;
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(suffix);
}

std::optional<TimelineMediaTyping::MediaFacts> TimelineMediaTyping::probe(const QString& path)
{
    Probe chosen;
    {
        // The probe is copied under the lock and called after it, so setProbe() can replace it
        // while a file is still being opened.
        std::lock_guard lock(memo().mutex);
        chosen = memo().probe;
    }
    return chosen ? chosen(path) : probeWithCodec(path);
}

int32_t TimelineMediaTyping::checkMediaFileTypeByPath(const QString& path)
{
    if (path.isEmpty())
        return TLMediaTypeNone;
    if (hasImageExtension(path))
        return TLMediaTypeImage;
    if (notSupportedVideo(path))
        return TLMediaTypeNone;
    {
        std::lock_guard lock(memo().mutex);
        // A remembered "none" is not reused, so a file that could not be opened is tried again at
        // the next question.
        if (memo().path == path && memo().code != TLMediaTypeNone)
            return memo().code;
        // Claims the memo for this path before the lock is dropped; the check after the probe
        // relies on it.
        memo().path = path;
        memo().code = TLMediaTypeNone;
    }
    // The codec layer is asked outside the lock: opening a file may take a while.
    int32_t code = TLMediaTypeNone;
    if (const auto facts = probe(path)) {
        // A width of 1920 gives a movie; 1918 leaves a remainder of 2 and gives none, even if the
        // file has sound.
        if (facts->hasVideo)
            code = facts->width % 4 == 0 ? TLMediaTypeVideo : TLMediaTypeNone;
        else if (facts->hasAudio)
            code = TLMediaTypeMusic;
    }
    std::lock_guard lock(memo().mutex);
    // Another thread may have claimed the memo for its own file meanwhile; this answer is then
    // returned but not stored.
    if (memo().path == path)
        memo().code = code;
    return code;
}

bool TimelineMediaTyping::isImageFile(const QString& path)
{
    return path.contains(QStringLiteral("DeviceCapture://")) || hasImageExtension(path);
}

bool TimelineMediaTyping::isVideoFile(const QString& path)
{
    const auto facts = probe(path);
    return facts && facts->hasVideo;
}

bool TimelineMediaTyping::supportFile(const QString& path)
{
    return probe(path).has_value();
}

void TimelineMediaTyping::setProbe(Probe probe)
{
    std::lock_guard lock(memo().mutex);
    memo().probe = std::move(probe);
    // A code found by the former probe says nothing about the new one.
    memo().path.clear();
    memo().code = TLMediaTypeNone;
}

void TimelineMediaTyping::forgetMemo()
{
    std::lock_guard lock(memo().mutex);
    memo().path.clear();
    memo().code = TLMediaTypeNone;
}
