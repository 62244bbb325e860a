/*
 * Makes the media the codec tests read, by three routes: QMWriteFile for movies with a computed
 * picture and tone, libavformat for a copy with a turned picture, and the ffmpeg program for other
 * formats. Library keeps its files in one temporary folder and works lazily: the first request
 * produces a file, later ones get the same path. A change made to such a file by one test would
 * therefore be seen by the next. Failure comes back as false or, from Library::make(), as a
 * recorded test failure.
 */
#include "MediaFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMWriteFile.h>
#include <QProcess>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace fixtures {

bool runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-nostdin"), QStringLiteral("-y")}
                      + arguments);
    // A program that cannot start or runs longer than two minutes fails here too, not just one
    // with a bad exit code. The merged channels bring its error text into readAll().
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAll().constData());
        return false;
    }
    return true;
}

std::vector<uint8_t> testPicture(int width, int height, int frameNumber)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // The bar moves 8 pixels a frame and wraps at the width: with 320 columns, frame 45 gives 360
    // % 320 = 40. At the right edge it is cut off, not continued on the left.
    const int barX = (frameNumber * 8) % width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool bar = x >= barX && x < barX + 16;
            // The cast keeps the low byte, so blue rises by 4 a frame and repeats after 64 frames
            // (64 * 4 = 256 becomes 0).
            pixel[0] = bar ? 255 : static_cast<uint8_t>(frameNumber * 4); // blue
            pixel[1] = bar ? 255 : static_cast<uint8_t>(x * 255 / width); // green
            pixel[2] = bar ? 255 : static_cast<uint8_t>(y * 255 / height); // red
            pixel[3] = 255;
        }
    }
    return pixels;
}

bool writeMovie(const QString& path, int width, int height, int frames, const QString& container)
{
    QMWriteFile writer;
    writer.option().setFormat(container);
    writer.setSrcWidth(width);
    writer.setSrcHeight(height);
    writer.setPix_fmt(AV_PIX_FMT_BGRA);
    writer.setSrcframerate(2997, 100);
    writer.setSrcChannels(2);
    writer.setSrcSamplefmt(AV_SAMPLE_FMT_S16);
    writer.setSrcSamplerate(48000);
    writer.option().setQscale(10);
    QString error;
    if (!writer.createOutputFile(path, &error))
        return false;
    // Sound in chunks of 1024 sample frames, written whenever it lags the picture.
    std::vector<int16_t> chunk(2048);
    const int64_t chunkUs = 1024 * 1000000LL / 48000;
    // One picture at 29.97 frames per second lasts 33366 microseconds, rounded down; a chunk of
    // sound lasts 21333.
    const int64_t lengthUs = int64_t(frames) * 33366;
    int64_t soundUs = 0;
    int64_t sample = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const int64_t pictureUs = int64_t(frame) * 33366;
        // Frame 0 writes chunks at 0 and 21333, frame 1 at 42666 and 63999, frame 2 just the one
        // at 85332. Sound so stays level with the end of the current picture, and the last chunk
        // may run past the movie's length by less than one chunk.
        while (soundUs < pictureUs + 33366 && soundUs < lengthUs) {
            // The sample counter runs on across chunks, so the sine has no jump where two chunks
            // meet.
            for (int i = 0; i < 1024; ++i, ++sample) {
                const auto value = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * sample / 48000.0));
                chunk[2 * i] = chunk[2 * i + 1] = value;
            }
            if (!writer.writeAudioSamples(reinterpret_cast<const uint8_t*>(chunk.data()), 4096, soundUs))
                return false;
            soundUs += chunkUs;
        }
        const std::vector<uint8_t> picture = testPicture(width, height, frame);
        if (!writer.writeVideoFrame(picture.data(), pictureUs))
            return false;
    }
    return writer.endOfFile();
}

bool remuxTurned(const QString& from, const QString& to, int clockwise)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(from).constData(), nullptr, nullptr) < 0)
        return false;
    AVFormatContext* output = nullptr;
    bool ok = avformat_find_stream_info(input, nullptr) >= 0
        && avformat_alloc_output_context2(&output, nullptr, "mov", QFile::encodeName(to).constData()) >= 0;
    // Output streams are made in the order of the input's, so a packet's stream_index fits both
    // sides in the copy loop below.
    for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        ok = stream && avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) >= 0;
        if (!ok)
            break;
        // The copied tag belongs to the source container; zero lets the mov muxer choose its own.
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            ok = matrix != nullptr;
            if (ok)
                // This FFmpeg's setter turns clockwise (its getter answers counter-clockwise),
                // so a phone's upright movie reads back as -90.
                av_display_rotation_set(matrix, clockwise);
        }
    }
    ok = ok && avio_open(&output->pb, QFile::encodeName(to).constData(), AVIO_FLAG_WRITE) >= 0
        && avformat_write_header(output, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    while (ok && av_read_frame(input, packet) >= 0) {
        // The time base set above is a hint that avformat_write_header() may replace, so the
        // output's value is read here, after the header is written.
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[packet->stream_index]->time_base);
        packet->pos = -1;
        // The muxer takes over the packet's data and leaves the packet blank, so the unref that
        // follows has nothing left to free on success.
        ok = av_interleaved_write_frame(output, packet) >= 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The trailer may be written only after a successful header, which `ok` stands for here.
    if (ok)
        ok = av_write_trailer(output) >= 0;
    // The context is still null when stream probing or its allocation failed.
    if (output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return ok;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    // A failed write answers -1 and a short one a smaller count, so the comparison catches both.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QByteArray jpegPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    return bytes;
}

Library& Library::shared()
{
    // Built at the first call; its temporary folder is removed when the static is destroyed at
    // program exit.
    static Library library;
    return library;
}

QString Library::make(const QString& name, const QStringList& arguments)
{
    const QString file = path(name);
    // The output name goes last, where ffmpeg expects it. A failed run marks the current test as
    // failed but still returns the path, so the caller then fails on its own checks as well.
    if (!QFile::exists(file) && !runFfmpeg(arguments + QStringList {file}))
        ADD_FAILURE() << "fixture " << name.toStdString() << " could not be made";
    return file;
}

QString Library::srtFile()
{
    const QString file = path(QStringLiteral("cue.srt"));
    if (!QFile::exists(file)) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write("1\n00:00:01,000 --> 00:00:02,000\nHello <i>there</i>\n\n");
    }
    return file;
}

QString Library::movieWithSubtitles()
{
    // This file has to be on disk before make() runs, since ffmpeg reads it as its fourth input.
    const QString subtitles = path(QStringLiteral("stream.srt"));
    if (!QFile::exists(subtitles)) {
        QFile out(subtitles);
        if (out.open(QIODevice::WriteOnly))
            out.write("1\n00:00:00,500 --> 00:00:01,500\nFirst line\n\n2\n00:00:02,000 --> 00:00:02,500\nSecond\n\n");
    }
    // The order of the maps fixes the stream numbers tests rely on: 0 picture, 1 and 2 sound, 3
    // subtitles.
    return make(QStringLiteral("subtitled.mkv"),
                {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000:duration=3", "-f", "lavfi", "-i",
                 "sine=frequency=880:sample_rate=44100:duration=3", "-i", subtitles, "-map", "0:v", "-map", "1:a",
                 "-map", "2:a", "-map", "3:s", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "pcm_s16le", "-c:s", "srt",
                 "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=Main", "-metadata:s:a:1",
                 "language=ger", "-disposition:a:0", "default", "-disposition:a:1", "0"});
}

QString Library::mp3WithCover()
{
    return make(QStringLiteral("cover.mp3"),
                {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-f", "lavfi", "-i",
                 "color=c=red:size=64x64:duration=1", "-map", "0:a", "-map", "1:v", "-frames:v", "1", "-ac", "1",
                 "-c:a", "libmp3lame", "-c:v", "mjpeg", "-disposition:v", "attached_pic", "-id3v2_version", "3"});
}

QString Library::silenceThenLoud()
{
    // From 1 s on, the expression gives 1 in the first half of each hundredth of a second and -1
    // in the second, a 100 Hz square wave. The commas are escaped so that ffmpeg's filter parser
    // does not split the expression at them.
    return make(QStringLiteral("silence-then-loud.wav"),
                {"-f", "lavfi", "-i", "aevalsrc=exprs='if(gte(t\\,1)\\,if(lt(mod(t*100\\,1)\\,0.5)\\,1\\,-1)\\,0)':"
                                      "sample_rate=44100:duration=2",
                 "-c:a", "pcm_s16le"});
}

} // namespace fixtures
