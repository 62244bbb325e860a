// The player view: the frame shown for a place, frame steps, play within a section, the stop
// mark's report and the end of play, over a 2 s movie whose frames carry their number in their
// colour.
#include <QMPlayer.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// One frame at 25 frames a second: 1'000'000 / 25 microseconds.
constexpr int64_t kFrameUs = 40'000;

// 2 s at 25 frames a second, frame n red n * 10 (mod 250) and green 100 per second.
QString numberedMovie()
{
    // The movie stays in the working directory, and later tests and runs use it again.
    const QString path = QDir::current().filePath(QStringLiteral("numbered.mkv"));
    if (QFile::exists(path))
        return path;
    // The process id keeps test processes that run side by side from writing into the same file.
    const QString part = QDir::current().filePath(QStringLiteral("%1-numbered.mkv").arg(QCoreApplication::applicationPid()));
    QProcess ffmpeg;
    // Lossless coding (-qp 0) without chroma subsampling keeps the colours close enough to read a
    // number back. A key frame comes at least every 5 frames, so most seeks land between two of
    // them.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                  "nullsrc=size=64x48:rate=25:duration=2,format=gbrp,geq=r='mod(N\\,25)*10':g='trunc(N/25)*100':b='50'",
                  "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-g", "5", "-pix_fmt", "yuv444p", part});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().constData();
    // The finished file takes its final name in one step. If another process got there first, its
    // movie is kept and the part removed.
    if (!QFile::exists(path))
        QFile::rename(part, path);
    QFile::remove(part);
    return path;
}

int frameNumber(const QImage& frame)
{
    if (frame.isNull())
        return -1;
    const QRgb pixel = frame.pixel(8, 8);
    // Frame 31 is red 60 and green 100: 6 + 25 * 1 = 31. Rounding absorbs small colour shifts,
    // less than 5 in red and 50 in green.
    return static_cast<int>(std::lround(qRed(pixel) / 10.0) + 25 * std::lround(qGreen(pixel) / 100.0));
}

struct Reports : QMPlayerDelegate {
    void playerBecomePlayAble(QMPlayer*) override { ++playable; }
    void playerDidFinished(QMPlayer*) override { ++finished; }
    void playerDidRunedBeyondStopTime(QMPlayer*) override { ++beyondStop; }
    void playerInProgress(QMPlayer*, double) override { ++progress; }
    int playable = 0;
    int finished = 0;
    int beyondStop = 0;
    int progress = 0;
};

class QMPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the file is given, or the playable report that the wait below needs could be
        // missed.
        player.setDelegate(&reports);
        player.resize(64, 48);
        player.setPlayFile(numberedMovie());
        EXPECT_EQ(player.length(), 0) << "the file is read on the player's worker";
        EXPECT_TRUE(QTest::qWaitFor([&] { return reports.playable == 1; }, 5000));
    }
    void TearDown() override { player.setDelegate(nullptr); }

    // Waits for the frame of `number` to be shown.
    bool shows(int number)
    {
        // With no frame yet frameNumber gives -1, which matches no number asked for, so the wait
        // goes on for up to 5 s.
        return QTest::qWaitFor([&] { return frameNumber(player.currentFrame()) == number; }, 5000);
    }

    // Declared before the player and so destroyed after it.
    Reports reports;
    QMPlayer player;
};

TEST_F(QMPlayerTest, ShowsTheFrameOfTheTimeSoughtAndStepsFrameByFrame)
{
    EXPECT_NEAR(static_cast<double>(player.length()), 2'000'000.0, 50'000.0);
    EXPECT_FALSE(player.isPlayingMusic());
    ASSERT_TRUE(shows(0));

    // 1'210'000 us lies inside frame 30, which covers 1'200'000 to 1'240'000. The position keeps
    // the exact time sought, while the packet time is the start of the frame.
    player.seekTime(30 * kFrameUs + 10'000);
    EXPECT_NEAR(player.position(), (30.0 * kFrameUs + 10'000) / static_cast<double>(player.length()), 1e-9)
        << "the place is the new one right after the seek";
    ASSERT_TRUE(shows(30));
    EXPECT_EQ(player.currentVideoFramePacketTime(), 30 * kFrameUs);

    player.gotoNextFrame();
    EXPECT_EQ(player.currentVideoFramePacketTime(), 31 * kFrameUs) << "known before the frame arrives";
    ASSERT_TRUE(shows(31));

    // A quarter of 2 s is 500'000 us, and 500'000 / 40'000 = 12.5 falls within frame 12.
    player.seekTo(0.25);
    ASSERT_TRUE(shows(12));
}

TEST_F(QMPlayerTest, PlaysItsSectionAndReportsTheStopMarkOnce)
{
    player.setStartTime(0, 500'000);
    // The second number is a length, not an end: the section runs from 200'000 to 200'000 +
    // 600'000 = 800'000, the place checked last.
    player.setPlayStartTime(200'000, 600'000);
    player.play();
    ASSERT_TRUE(player.isRunning());
    // The position is a fraction of the length; the 1 us of slack covers rounding when it is
    // turned back into a time.
    EXPECT_GE(player.position() * static_cast<double>(player.length()), 200'000.0 - 1) << "play starts in the section";
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.finished > 0; }, 5000));
    EXPECT_FALSE(player.isRunning());
    EXPECT_TRUE(player.stopped());
    EXPECT_EQ(reports.beyondStop, 1);
    EXPECT_GT(reports.progress, 0);
    EXPECT_NEAR(player.position() * static_cast<double>(player.length()), 800'000.0, 1.0) << "the section's end";
}

TEST_F(QMPlayerTest, ClosingAndBlankingLeaveNothingShown)
{
    // A frame has to be on show first, or the blank check below would pass without blackScreen
    // doing anything.
    ASSERT_TRUE(shows(0));
    player.blackScreen();
    EXPECT_TRUE(player.currentFrame().isNull());
    player.setPlayFile(QString());
    EXPECT_EQ(player.length(), 0);
    player.play();
    EXPECT_FALSE(player.isRunning()) << "nothing to play";
    // Each call turns a further 90 degrees and answers the new angle, even with no movie open.
    EXPECT_EQ(player.rotate(), 90);
    EXPECT_EQ(player.rotate(), 180);
}

} // namespace
