/*
 * Probes a file once in the constructor and keeps plain values, so the getters never touch the
 * file again. Streams count only if a decoder exists for them, and pictures must also have a
 * readable size. The thumbnail is the exception: it opens the file anew, through a frame reader
 * for movies or through the container for an attached cover.
 */
#include "QMMediaInfoManager.h"

#include "MediaSource.h"
#include "QMReadFile.h"

#include <Log.h>

#include <algorithm>

namespace {

// "Title (language)", the title or language alone, else "<kind> <n>".
QString streamName(const AVStream* stream, const QString& kind, int ordinal)
{
    const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0);
    const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
    const QString titleText = title ? QString::fromUtf8(title->value).trimmed() : QString();
    QString languageText = language ? QString::fromUtf8(language->value).trimmed() : QString();
    // "und" is the language code for undetermined, so it is treated as no language and the
    // numbered name can apply.
    if (languageText == QLatin1String("und"))
        languageText.clear();
    if (!titleText.isEmpty() && !languageText.isEmpty())
        return QStringLiteral("%1 (%2)").arg(titleText, languageText);
    if (!titleText.isEmpty())
        return titleText;
    if (!languageText.isEmpty())
        return languageText;
    return QStringLiteral("%1 %2").arg(kind).arg(ordinal);
}

// Streams of a type that a decoder exists for, the default one first.
QList<int> decodableStreams(AVFormatContext* format, AVMediaType type)
{
    QList<int> streams;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == type && avcodec_find_decoder(stream->codecpar->codec_id))
            streams.append(static_cast<int>(i));
    }
    // The preferred stream may have no decoder; it is then missing from the list and file order
    // stays.
    const int preferred = codara::chooseStream(format, type, -1);
    const auto place = std::find(streams.begin(), streams.end(), preferred);
    // Moves just the preferred stream to the front and keeps the order of the others: {1, 2, 4}
    // with 4 preferred becomes {4, 1, 2}.
    if (place != streams.end())
        std::rotate(streams.begin(), place, place + 1);
    return streams;
}

} // namespace

bool QMMediaInfoManager::canOpenFile(const QString& path)
{
    // Runs the full probe. A file whose length cannot be told has a duration of 0 and is refused
    // even if its streams decode.
    const QMMediaInfoManager info(path);
    return info.duration() > 0 && (info.hasVideo() || info.hasAudio());
}

std::shared_ptr<QMMediaInfoManager> QMMediaInfoManager::mediaInfoManagerForFile(const QString& path)
{
    return std::make_shared<QMMediaInfoManager>(path);
}

QMMediaInfoManager::QMMediaInfoManager(const QString& path)
    : path_(path)
{
    // The source lives only as long as the constructor, so everything needed later is copied out
    // as values and stream indexes.
    auto opened = codara::MediaSource::open(path);
    if (!opened)
        return;
    const codara::MediaSource& source = *opened.value();
    AVFormatContext* format = source.context();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // A video stream without moving pictures is taken as the cover; the first one wins.
        if (!codara::isPictureStream(stream)) {
            if (coverStream_ < 0)
                coverStream_ = static_cast<int>(i);
        }
    }
    // Pictures count only when a decoder exists and the size is one that can be read: a broken
    // file or a picture header of absurd size is no movie.
    const int video = codara::chooseStream(format, AVMEDIA_TYPE_VIDEO, -1);
    if (video >= 0 && avcodec_find_decoder(format->streams[video]->codecpar->codec_id)) {
        const AVStream* stream = format->streams[video];
        if (codara::isReadablePictureSize(stream->codecpar->width, stream->codecpar->height)) {
            hasVideo_ = true;
            rotation_ = codara::displayRotation(stream);
            // A quarter turn swaps the sides: 1920 x 1080 stored with a rotation of 90 is reported
            // as 1080 x 1920.
            const bool sideways = rotation_ == 90 || rotation_ == 270;
            width_ = sideways ? stream->codecpar->height : stream->codecpar->width;
            height_ = sideways ? stream->codecpar->width : stream->codecpar->height;
        } else {
            MV_LOG_WARN("'{}' has a picture size of {} x {} that cannot be read", path.toStdString(),
                        stream->codecpar->width, stream->codecpar->height);
        }
    }
    audioStreams_ = decodableStreams(format, AVMEDIA_TYPE_AUDIO);
    subtitleStreams_ = decodableStreams(format, AVMEDIA_TYPE_SUBTITLE);
    hasAudio_ = !audioStreams_.isEmpty();
    // Names are added in the order of the stream list, so one position serves both. The fallback
    // number is that position from 1, not the file's stream index.
    for (int i = 0; i < audioStreams_.size(); ++i)
        audioNames_.append(streamName(format->streams[audioStreams_[i]], QStringLiteral("Audio"), i + 1));
    for (int i = 0; i < subtitleStreams_.size(); ++i)
        subtitleNames_.append(streamName(format->streams[subtitleStreams_[i]], QStringLiteral("Subtitle"), i + 1));
    durationUs_ = source.durationUs();
    if (!hasVideo_ && !hasAudio_) {
        MV_LOG_WARN("'{}' holds neither pictures nor sound the layer can read", path.toStdString());
        // Keeps the rule that a duration above 0 means there is something to play, even where the
        // container tells a length.
        durationUs_ = 0;
    }
}

QImage QMMediaInfoManager::thumbnailImage() const
{
    // Moving pictures take precedence over a cover; if their first frame cannot be read the result
    // is null, without trying the cover.
    if (hasVideo_) {
        QMReadFile reader;
        // Only one picture is wanted, so sound and subtitles are switched off before the file is
        // opened.
        reader.setDisableAudio(true);
        reader.setDisableSubtitle(true);
        const uint8_t* frame = nullptr;
        if (!reader.openFile(path_) || !reader.getVideoARGBFrame(&frame, nullptr, true))
            return {};
        // ARGB bytes are the big-endian form of QImage's 0xAARRGGBB pixels.
        QImage image(reader.width(), reader.height(), QImage::Format_ARGB32);
        // The frame is copied while the reader is alive, because the reader owns those bytes and
        // goes at the end of this block.
        for (int y = 0; y < image.height(); ++y) {
            const uint8_t* in = frame + std::size_t(y) * std::size_t(reader.width()) * 4;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Bytes FF 10 20 30 become the pixel 0xFF102030, alpha included.
            for (int x = 0; x < image.width(); ++x, in += 4)
                out[x] = qRgba(in[1], in[2], in[3], in[0]);
        }
        return image;
    }
    if (coverStream_ >= 0) {
        // The constructor's source is closed by now; coverStream_ is an index into the same file's
        // stream list, so it is looked up again in the new context.
        auto opened = codara::MediaSource::open(path_);
        if (!opened)
            return {};
        const AVStream* stream = opened.value()->context()->streams[coverStream_];
        const AVPacket& picture = stream->attached_pic;
        if (picture.size <= 0)
            return {};
        // The compressed cover is decoded into the image's own pixels, so the image outlives the
        // source that holds the packet.
        QImage image = QImage::fromData(picture.data, picture.size);
        if (image.isNull())
            MV_LOG_WARN("the cover picture of '{}' cannot be read", path_.toStdString());
        return image;
    }
    return {};
}
