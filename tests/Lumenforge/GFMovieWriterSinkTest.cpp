/*
 * Runs the real movie writer sink through the build loop with an artificial source, then checks
 * the file on disk. The loop pulls pictures and sound from the source until both report their end,
 * and it hands the result to a delegate that remembers the final outcome. A full run must give a
 * movie with picture and sound, and a cancelled one must leave no file.
 */
#include <GFMovieWriterSink.h>
#include <QMCodec.h>
#include <QMMediaInfoManager.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Uniform grey frames and a quiet tone, enough for the writer.
struct ToneSource final : GFBuildSource {
    // The buffer holds one 64 x 48 picture at four bytes a pixel and must match the size given to
    // the sinks below.
    explicit ToneSource(double seconds)
        : length(seconds)
        , pixels(64 * 48 * 4, 0x80)
    {
    }
    void prepare() override {}
    double pictureLengthSeconds() override { return length; }
    int64_t soundLengthUs() override { return static_cast<int64_t>(length * 1e6); }
    Frame renderFrame(double seconds) override { return seconds < length ? Frame::Rendered : Frame::End; }
    size_t frameBytes() override { return pixels.size(); }
    bool readFrame(uint8_t* bgra) override
    {
        std::copy(pixels.begin(), pixels.end(), bgra);
        return true;
    }
    int mixSound(int64_t timeUs, std::vector<uint8_t>& buffer) override
    {
        // Returning 0 marks the end of the sound; before that the whole buffer is filled with
        // zeros, which is silence.
        if (timeUs >= soundLengthUs())
            return 0;
        std::fill(buffer.begin(), buffer.end(), 0);
        return static_cast<int>(buffer.size());
    }
    void finish() override {}
    double length;
    std::vector<uint8_t> pixels;
};

struct Outcome final : GFBuildRenderDelegate {
    QString last;
    void renderBegin() override {}
    void renderTitle(const QString&) override {}
    void renderEnd() override {}
    void renderSucceed(const QString&) override { last = QStringLiteral("succeed"); }
    void renderFailed(const std::optional<QString>&) override { last = QStringLiteral("failed"); }
    void renderCanceled() override { last = QStringLiteral("canceled"); }
};

TEST(GFMovieWriterSinkTest, QualityCodes)
{
    // Codes outside the four known ones, here 0 and 300, fall back to 1, the same scale as 1023.
    const std::pair<int, double> table[] = {{256, 15}, {512, 10}, {768, 5}, {1023, 1}, {0, 1}, {300, 1}};
    for (const auto& [code, scale] : table)
        EXPECT_EQ(GFMovieWriterSink::qualityScaleForCode(code), scale) << code;
}

TEST(GFMovieWriterSinkTest, BuildsAPlayableMovieAndLeavesNothingWhenCancelled)
{
    QMInitCodec();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("built.mp4"));
    {
        // The inner scope destroys the sink before the finished file is opened for reading.
        GFMovieWriterSink sink(QStringLiteral("mp4"), {64, 48}, 1023);
        ToneSource source(1.0);
        Outcome outcome;
        GFBuildLoop(sink, source, outcome).run(path, QString());
        EXPECT_EQ(outcome.last, QStringLiteral("succeed"));
    }
    QMMediaInfoManager info(path);
    EXPECT_TRUE(info.hasVideo());
    EXPECT_TRUE(info.hasAudio());
    EXPECT_NEAR(static_cast<double>(info.duration()) / 1e6, 1.0, 0.1);

    const QString cancelled = dir.filePath(QStringLiteral("cancelled.mov"));
    {
        GFMovieWriterSink sink(QStringLiteral("mov"), {64, 48}, 256);
        ToneSource source(5.0);
        Outcome outcome;
        GFBuildLoop loop(sink, source, outcome);
        // Cancelling before run() must still count, so run() may not clear the request when it
        // starts.
        loop.cancel();
        loop.run(cancelled, QString());
        EXPECT_EQ(outcome.last, QStringLiteral("canceled"));
    }
    EXPECT_FALSE(QFileInfo::exists(cancelled));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("built.mp4")})
        << "no partial file left behind";
}

} // namespace
