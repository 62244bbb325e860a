// A movie whose picture stream carries a display rotation (a phone's upright movie) is measured
// and handed out as shown: sides swapped for a quarter turn, every frame and the thumbnail
// turned upright.
#include "MediaFixtures.h"

#include <QMMediaInfoManager.h>
#include <QMReadFile.h>
#include <VideoStreamReader.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The sides differ, so a quarter turn that failed to swap them would show in the size checks.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The parameter is the clockwise turn in degrees. One stored movie is written for the whole suite,
// and the turned copies are made from it on demand.
class RotatedMovieTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder and its movies are removed in TearDownTestSuite(),
        // not at program exit.
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(fixtures::writeMovie(dir_->filePath(QStringLiteral("stored.mov")), kWidth, kHeight, 10));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    static QString stored() { return dir_->filePath(QStringLiteral("stored.mov")); }
    static QString turned(int clockwise)
    {
        const QString path = dir_->filePath(QStringLiteral("turned-%1.mov").arg(clockwise));
        // The copy is made on the first request and reused, as the test asks for the same angle
        // twice. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        if (!QFile::exists(path)) {
            EXPECT_TRUE(fixtures::remuxTurned(stored(), path, clockwise));
        }
        return path;
    }

    // The first frame as 32-bit pixels.
    static std::vector<uint32_t> firstFrame(const QString& path, int* width, int* height)
    {
        QMReadFile reader;
        reader.setDisableAudio(true);
        const uint8_t* frame = nullptr;
        // On failure the sizes are left as the caller set them, so its zeros fail the size check.
        if (!reader.openFile(path) || !reader.getVideoARGBFrame(&frame, nullptr, true))
            return {};
        *width = reader.width();
        *height = reader.height();
        const auto* pixels = reinterpret_cast<const uint32_t*>(frame);
        // Copied because the pointer came from reader, which ends with this function. Rows are
        // taken as packed, with no padding between them.
        return {pixels, pixels + std::size_t(*width) * *height};
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* RotatedMovieTest::dir_ = nullptr;

// Compares the four bytes one by one, so a difference in one channel cannot carry into the next. A
// difference of 24 still passes and 25 does not.
bool near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24)
            return false;
    }
    return true;
}

TEST_P(RotatedMovieTest, SizeAndFramesAreAsShown)
{
    const int clockwise = GetParam();
    // 90 and 270 leave a remainder of 90 and swap the sides; 180 leaves none.
    const bool sideways = clockwise % 180 != 0;
    const QSize shown = sideways ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight);
    const QMMediaInfoManager info(turned(clockwise));
    EXPECT_EQ(info.rotation(), clockwise);
    EXPECT_EQ(QSize(info.width(), info.height()), shown);
    EXPECT_EQ(info.thumbnailImage().size(), shown);

    int storedWidth = 0, storedHeight = 0, width = 0, height = 0;
    const std::vector<uint32_t> upright = firstFrame(stored(), &storedWidth, &storedHeight);
    const std::vector<uint32_t> frame = firstFrame(turned(clockwise), &width, &height);
    ASSERT_EQ(QSize(width, height), shown);
    // Equal counts are needed before the loop, which indexes frame and expected together.
    ASSERT_EQ(frame.size(), upright.size());
    std::vector<uint32_t> expected(upright.size());
    // The expected picture is the decoded stored frame turned in memory. TurnPicture below checks
    // turnPicture() itself against tables written by hand.
    codara::VideoStreamReader::turnPicture(upright.data(), storedWidth, storedHeight, clockwise, expected.data());
    int differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        differing += near(frame[i], expected[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, RotatedMovieTest, ::testing::Values(90, 180, 270));

// Six distinct values show where each pixel goes. At 90 the result is 2 wide and 3 high, d a / e b
// / f c: the stored left column, read upwards, becomes the top row.
TEST(TurnPicture, QuarterTurnsMoveTheCorners)
{
    // 3 x 2 stored: a b c / d e f.
    const std::vector<uint32_t> stored {'a', 'b', 'c', 'd', 'e', 'f'};
    const struct {
        int clockwise;
        std::vector<uint32_t> shown;
    } cases[] = {
        {0, {'a', 'b', 'c', 'd', 'e', 'f'}},
        {90, {'d', 'a', 'e', 'b', 'f', 'c'}},
        {180, {'f', 'e', 'd', 'c', 'b', 'a'}},
        {270, {'c', 'f', 'b', 'e', 'a', 'd'}},
    };
    for (const auto& test : cases) {
        std::vector<uint32_t> shown(6);
        codara::VideoStreamReader::turnPicture(stored.data(), 3, 2, test.clockwise, shown.data());
        EXPECT_EQ(shown, test.shown) << test.clockwise;
    }
}

} // namespace
