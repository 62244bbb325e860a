/*
 * Exercises QMWriteFile by writing small movies and reading them back with QMReadFile,
 * codara::MediaSource and QMMediaInfoManager, or by comparing the files' bytes. The tests that
 * drive a writer themselves keep one order: configured() describes the source, createOutputFile()
 * opens the output, pictures or samples are written, and endOfFile() completes the movie. Times
 * are in microseconds, and a picture's time is its frame number times 33366. The movies share the
 * folder behind Library::shared(), so the tests use different file names to keep out of each
 * other's way. The encoder settings are checked on their own, without a file.
 */
#include "MediaFixtures.h"
#include "MediaSource.h"

#include <QMMediaInfoManager.h>
#include <QMReadFile.h>
#include <QMWriteFile.h>

#include <QDir>
#include <QFile>

#include <malloc.h>

#include <gtest/gtest.h>

namespace {

using fixtures::Library;

// Must run before createOutputFile(), and returns the same writer so that the two calls can be
// chained. The source is packed BGRA, 4 bytes a pixel, and stereo 16-bit sound, 4 bytes for each
// pair of samples. At 2997/100 frames a second one frame lasts about 33,366.7 µs, which the tests
// cut to 33366.
QMWriteFile& configured(QMWriteFile& writer, const QString& container, int width, int height)
{
    writer.option().setFormat(container);
    writer.setSrcWidth(width);
    writer.setSrcHeight(height);
    writer.setPix_fmt(AV_PIX_FMT_BGRA);
    writer.setSrcframerate(2997, 100);
    writer.setSrcChannels(2);
    writer.setSrcSamplefmt(AV_SAMPLE_FMT_S16);
    writer.setSrcSamplerate(48000);
    writer.option().setQscale(1);
    return writer;
}

// Picture time stamps of a file, in the order the reader hands them out.
std::vector<int64_t> frameTimes(const QString& path)
{
    QMReadFile reader;
    reader.setDisableAudio(true);
    std::vector<int64_t> times;
    // A file that does not open gives an empty list, so it fails the caller's check on the number
    // of frames.
    if (!reader.openFile(path))
        return times;
    int64_t time = 0;
    // Only the time is wanted, so no place for the picture is passed. The loop ends at the first
    // false, so a read that fails midway shows up as too few times.
    while (reader.getVideoARGBFrame(nullptr, &time, false))
        times.push_back(time);
    return times;
}

TEST(QMWriteFileTest, MovieReadsBackWithItsFramesRateAndSound)
{
    for (const QString& container : {QStringLiteral("mov"), QStringLiteral("mp4")}) {
        const QString path = Library::shared().path(QStringLiteral("roundtrip.") + container);
        ASSERT_TRUE(fixtures::writeMovie(path, 320, 240, 60, container));

        const std::vector<int64_t> times = frameTimes(path);
        ASSERT_EQ(times.size(), 60u) << container.toStdString();
        // The tolerance covers the fraction cut from 33366: with frames of exactly 1001/30000 s,
        // frame 59 lies about 39 µs after 59 * 33366, just inside the 40.
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], int64_t(i) * 33366, 40) << i;

        auto source = codara::MediaSource::open(path);
        ASSERT_TRUE(source);
        // A plain pointer obtained from source, which therefore stays in scope for as long as
        // format is used.
        AVFormatContext* format = source.value()->context();
        const int video = codara::chooseStream(format, AVMEDIA_TYPE_VIDEO, -1);
        const int audio = codara::chooseStream(format, AVMEDIA_TYPE_AUDIO, -1);
        // Both indexes are checked with ASSERT because they go straight into format->streams
        // below.
        ASSERT_GE(video, 0);
        ASSERT_GE(audio, 0);
        EXPECT_EQ(format->streams[video]->codecpar->codec_id, AV_CODEC_ID_H264);
        EXPECT_NEAR(av_q2d(format->streams[video]->avg_frame_rate), 29.97, 0.01);
        EXPECT_EQ(format->streams[audio]->codecpar->codec_id, AV_CODEC_ID_AAC);
        EXPECT_EQ(format->streams[audio]->codecpar->sample_rate, 48000);
        EXPECT_EQ(format->streams[audio]->codecpar->ch_layout.nb_channels, 2);

        const QMMediaInfoManager info(path);
        EXPECT_EQ(info.width(), 320);
        // Sixty frames make 2,001,960 µs; the length may be off by one frame either way.
        EXPECT_NEAR(info.duration(), 60 * 33366, 33366);
    }
}

TEST(QMWriteFileTest, FrameTimesStayStrictlyIncreasingLateInALongMovieAndWhenRepeated)
{
    // At frame 23,833 (13 minutes) a frame clock of 1/29.97 s, rounded, gives two frames the
    // same time; the writer's clock must not.
    const QString path = Library::shared().path(QStringLiteral("late.mov"));
    QMWriteFile writer;
    QString error;
    ASSERT_TRUE(configured(writer, QStringLiteral("mov"), 64, 48).createOutputFile(path, &error));
    const std::vector<uint8_t> picture = fixtures::testPicture(64, 48, 1);
    // Twenty frames, 23,823 to 23,842, on both sides of the critical one. The first is written
    // about 795 seconds in, so the late times are reached without encoding the thousands of frames
    // before them.
    for (int64_t frame = 23'823; frame < 23'843; ++frame)
        ASSERT_TRUE(writer.writeVideoFrame(picture.data(), frame * 33366));
    ASSERT_TRUE(writer.writeVideoFrame(picture.data(), 23'842 * 33366)); // the same time again
    ASSERT_TRUE(writer.endOfFile());

    const std::vector<int64_t> times = frameTimes(path);
    // Twenty different times and the repeated one: the repeated picture has to be kept and given a
    // later time, not dropped.
    ASSERT_EQ(times.size(), 21u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]) << i;
}

TEST(QMWriteFileTest, OutputThatCannotBeMadeIsRefusedWithAReason)
{
    struct Case {
        const char* container;
        int width;
        int height;
        QString path;
    };
    // A usable path, so that the first four cases can fail only by their container or size.
    const QString fine = Library::shared().path(QStringLiteral("refused.mov"));
    const Case cases[] = {
        {"xyz", 320, 240, fine},                       // no such container
        {"hls", 320, 240, fine},                       // writes further files
        {"wav", 320, 240, fine},                       // takes no pictures
        {"mov", 0, 240, fine},                         // no size
        {"mov", 320, 240, QStringLiteral("/nonexistent-folder/movie.mov")},
        {"mov", 320, 240, Library::shared().path(QString())}, // a folder
    };
    for (const Case& c : cases) {
        // A new writer for each case, so no state from an earlier failure carries over.
        QMWriteFile writer;
        QString error;
        EXPECT_FALSE(configured(writer, QString::fromLatin1(c.container), c.width, c.height).createOutputFile(c.path, &error))
            << c.container;
        EXPECT_FALSE(error.isEmpty()) << c.container;
        const std::vector<uint8_t> picture = fixtures::testPicture(320, 240, 0);
        // After a failed createOutputFile() the writer has no output, and later calls must report
        // that by returning false.
        EXPECT_FALSE(writer.writeVideoFrame(picture.data(), 0));
        EXPECT_FALSE(writer.endOfFile());
    }
}

TEST(QMWriteFileTest, AnEndedFileTakesNoMoreAndASoundOnlyMovieIsComplete)
{
    const QString path = Library::shared().path(QStringLiteral("ended.mp4"));
    QMWriteFile writer;
    QString error;
    ASSERT_TRUE(configured(writer, QStringLiteral("mp4"), 66, 50).createOutputFile(path, &error));
    // One second of stereo silence: 96,000 zeroed samples. The writer takes its length in bytes,
    // hence size() * 2, which is 192,000.
    std::vector<int16_t> silence(2 * 48000);
    EXPECT_TRUE(writer.writeAudioSamples(reinterpret_cast<const uint8_t*>(silence.data()), int(silence.size() * 2), 0));
    EXPECT_TRUE(writer.endOfFile());
    // Ending works once; a second call and any later samples are refused.
    EXPECT_FALSE(writer.endOfFile());
    EXPECT_FALSE(writer.writeAudioSamples(reinterpret_cast<const uint8_t*>(silence.data()), 4096, 0));
    const QMMediaInfoManager info(path);
    EXPECT_TRUE(info.hasAudio());
    // No picture was written, so the length comes from the sound alone. An AAC frame of 1024
    // samples lasts about 21,333 µs at 48 kHz, so the tolerance leaves room for one frame of
    // padding.
    EXPECT_NEAR(info.duration(), 1000000, 30000);
}

TEST(QMWriteFileTest, AMovieTakesItsPlaceOnlyWhenComplete)
{
    const QString folder = Library::shared().path(QStringLiteral("replace"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/movie.mov");
    {
        // The inner scope closes the file, so its 16 bytes are on disk before a writer is given
        // the same path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier movie");
    }
    const std::vector<uint8_t> picture = fixtures::testPicture(64, 48, 0);
    {
        // Goes out of scope without endOfFile(). The checks after the block need the earlier movie
        // untouched and no partly written file left beside it.
        QMWriteFile abandoned;
        QString error;
        ASSERT_TRUE(configured(abandoned, QStringLiteral("mov"), 64, 48).createOutputFile(path, &error));
        ASSERT_TRUE(abandoned.writeVideoFrame(picture.data(), 0));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {"movie.mov"});
    EXPECT_EQ(QFile(path).size(), 16);

    QMWriteFile writer;
    QString error;
    ASSERT_TRUE(configured(writer, QStringLiteral("mov"), 64, 48).createOutputFile(path, &error));
    ASSERT_TRUE(writer.writeVideoFrame(picture.data(), 0));
    // Still the 16 bytes of the earlier text: what has been written so far must not show at the
    // final path until endOfFile() succeeds.
    EXPECT_EQ(QFile(path).size(), 16);
    ASSERT_TRUE(writer.endOfFile());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {"movie.mov"});
    EXPECT_EQ(frameTimes(path).size(), 1u);
}

TEST(QMWriteFileTest, TheSamePicturesGiveTheSameMovieWhateverTheMemoryHeld)
{
    // Moving detail at a size whose picture rows x264 does not fill in whole macroblocks; the
    // memory the allocator hands out is filled with a different byte for each movie.
    constexpr int kWidth = 192;
    // 108 is six macroblocks of 16 rows and 12 rows more, so the last row of macroblocks is only
    // partly covered by the picture. The width, 192, is exactly twelve.
    constexpr int kHeight = 108;
    // Scenes of six frames, each a pattern of its own moving across the picture.
    const auto picture = [](int frame) {
        // Filled with 255 so that alpha stays opaque; the loop sets only the blue, green and red
        // bytes.
        std::vector<uint8_t> pixels(std::size_t(kWidth) * kHeight * 4, 255);
        const auto scene = uint32_t(frame / 6);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // The pattern moves left by one to three pixels a frame, depending on the scene. Frame
            // 13 is in scene 2, so it is shifted by 13 * 3 = 39 pixels and drawn in cells 10 wide
            // and 8 high.
            const auto x = uint32_t(i / 4 % kWidth) + uint32_t(frame) * (scene % 3 + 1);
            const auto y = uint32_t(i / 4 / kWidth);
            const uint32_t cell = ((x / (8 + scene % 5)) + (y / (6 + scene % 4))) % 2;
            // Sums above 255 wrap in the cast, the same way each time: a lit cell in scene 9 gives
            // 533, stored as 21.
            pixels[i] = uint8_t(cell * 200 + scene * 37);
            pixels[i + 1] = uint8_t(x * (scene % 4 + 1));
            pixels[i + 2] = uint8_t(y * 2 + scene * 11);
        }
        return pixels;
    };
    QByteArray first;
    for (const int fill : {0, 0x5a, 0xa5}) {
        // glibc fills new blocks with the complement of this byte and freed ones with the byte
        // itself. Zero turns the filling off, so the first movie is made with memory as it comes.
        mallopt(M_PERTURB, fill);
        const QString path = Library::shared().path(QStringLiteral("same-%1.mp4").arg(fill));
        {
            QMWriteFile writer;
            QString error;
            ASSERT_TRUE(configured(writer, QStringLiteral("mp4"), kWidth, kHeight).createOutputFile(path, &error));
            for (int frame = 0; frame < 60; ++frame)
                ASSERT_TRUE(writer.writeVideoFrame(picture(frame).data(), frame * 33366));
            ASSERT_TRUE(writer.endOfFile());
        }
        // The setting holds for the whole process, so it is turned off once the writer is gone.
        mallopt(M_PERTURB, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray movie = file.readAll();
        // The first movie becomes the reference that the other two must match byte for byte.
        if (first.isEmpty())
            first = movie;
        else
            EXPECT_TRUE(movie == first) << "the movie written with the memory filled with " << fill << " differs";
    }
}

TEST(QMWriteFileTest, QualityScalesMapToEncoderSettings)
{
    struct Case {
        double qscale;
        int crf;
        int audioBitRate;
    };
    // A lower qscale asks for better quality, so crf falls while the audio bit rate rises. 0 gives
    // the same settings as 1.
    for (const Case c : {Case {15, 28, 96000}, Case {10, 24, 128000}, Case {5, 21, 160000}, Case {1, 18, 192000},
                         Case {0, 18, 192000}}) {
        const QMWriteFile::EncoderSettings settings = QMWriteFile::encoderSettingsForQscale(c.qscale);
        EXPECT_EQ(settings.crf, c.crf) << c.qscale;
        EXPECT_EQ(settings.audioBitRate, c.audioBitRate) << c.qscale;
    }
}

} // namespace
