/*
 * Writes small photos, sounds, movies and non-media files for tests to list and decode. The photo,
 * sound and plain file helpers create missing parent folders first and report failure through
 * ASSERT, while writeMovie leaves the folder to its caller and returns false when a step fails.
 */
#pragma once
// Small media files for the browser's tests.

#include <QMWriteFile.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// A failed ASSERT leaves only this helper; the calling test carries on with the failure recorded.
inline void writePhoto(const QString& path, QColor colour = Qt::red)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(QSize(32, 24), QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// A mono 16-bit PCM WAVE file of silence, `seconds` long at 8 kHz.
inline void writeSound(const QString& path, int seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const quint32 rate = 8000;
    const quint32 bytes = rate * 2 * static_cast<quint32>(seconds);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. One second has 16000 data bytes, so 16036 is written.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    file.write(QByteArray(static_cast<qsizetype>(bytes), '\0'));
}

inline void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not media");
}

// A movie of `frames` pictures of 160 x 96 at 25 frames a second with silent sound.
inline bool writeMovie(const QString& path, int frames, QColor colour = Qt::darkCyan)
{
    QMWriteFile writer;
    writer.option().setFormat(QStringLiteral("mov"));
    writer.setSrcWidth(160);
    writer.setSrcHeight(96);
    writer.setPix_fmt(AV_PIX_FMT_BGRA);
    writer.setSrcframerate(25, 1);
    writer.setSrcChannels(2);
    writer.setSrcSamplefmt(AV_SAMPLE_FMT_S16);
    writer.setSrcSamplerate(48000);
    QString error;
    if (!writer.createOutputFile(path, &error))
        return false;
    QImage picture(QSize(160, 96), QImage::Format_ARGB32);
    picture.fill(colour);
    // One picture lasts 48000 / 25 = 1920 samples per channel, times two channels.
    const std::vector<int16_t> silence(2 * 1920, 0);
    for (int frame = 0; frame < frames; ++frame) {
        // Times are in microseconds: 1/25 s is 40000, so frame 3 starts at 120000.
        const int64_t time = int64_t(frame) * 40000;
        if (!writer.writeAudioSamples(reinterpret_cast<const uint8_t*>(silence.data()), 2 * 1920 * 2, time)
            || !writer.writeVideoFrame(picture.constBits(), time))
            return false;
    }
    return writer.endOfFile();
}
