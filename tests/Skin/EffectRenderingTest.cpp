// Every listed composition renders at the start, middle and end at two sizes; a transition shows
// exactly its first photo at 0 and its last at 1 (aspect-fit, as "None" shows a photo); frames
// are opaque and premultiplied; and no effect jumps between neighbouring progress values.
#include "SkinFixture.h"

#include <SamplePhotos.h>

#include <gtest/gtest.h>

namespace {

using Kind = SkinEntry::Kind;

const QSize kSizes[] = {{320, 180}, {1024, 768}};

QVariantHash photoInputs(const SkinEntry& entry, const QList<QImage>& photos, double percent)
{
    QVariantHash inputs {{QStringLiteral("Percent"), percent}};
    for (int i = 0; i < entry.count; ++i)
        inputs.insert(QStringLiteral("Image%1").arg(i), photos[i % photos.size()]);
    return inputs;
}

// Every pixel opaque, and no colour above its alpha.
bool opaqueAndPremultiplied(const QImage& frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* p = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x, p += 4)
            if (p[3] != 255)
                return false;
    }
    return true;
}

bool premultiplied(const QImage& frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* p = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x, p += 4)
            if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3])
                return false;
    }
    return true;
}

// The share of the frame's outermost pixels that are black.
double blackShareOfEdge(const QImage& frame)
{
    int black = 0, all = 0;
    const auto visit = [&](int x, int y) {
        const QColor c = pixel(frame, x, y);
        black += std::max({c.red(), c.green(), c.blue()}) < 10;
        ++all;
    };
    for (int x = 0; x < frame.width(); ++x) {
        visit(x, 0);
        visit(x, frame.height() - 1);
    }
    for (int y = 1; y < frame.height() - 1; ++y) {
        visit(0, y);
        visit(frame.width() - 1, y);
    }
    return double(black) / all;
}

TEST(EffectRenderingTest, EveryCompositionRendersAtStartMiddleAndEnd)
{
    SkinRenderer& renderer = SkinFixture::renderer();
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        for (const QSize size : kSizes) {
            for (const double percent : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 (%3x%4)").arg(entry.name).arg(percent).arg(size.width()).arg(size.height())
                                 .toStdString());
                auto frame = renderer.renderSample(entry, size, percent);
                ASSERT_TRUE(frame) << frame.error().toStdString();
                ASSERT_EQ(frame.value().size(), size);
                if (entry.kind == Kind::Effect)
                    EXPECT_TRUE(opaqueAndPremultiplied(frame.value()));
                else
                    EXPECT_TRUE(premultiplied(frame.value()));
            }
        }
    }
}

// A portrait first photo and a landscape last one: the ends must show them whole, undistorted.
TEST(EffectRenderingTest, TransitionsStartOnTheirFirstPhotoAndEndOnTheirLast)
{
    SkinRenderer& renderer = SkinFixture::renderer();
    const QList<QImage> photos {SamplePhotos::photo(0, QSize(600, 900)), SamplePhotos::photo(1, QSize(900, 600))};
    // Odd sizes put a pixel centre on the picture's middle and on every fraction a wipe may use.
    for (const QSize size : {kSizes[0], kSizes[1], QSize(321, 181)}) {
        const auto first = renderer.render(QStringLiteral("None"), size, {{QStringLiteral("Image0"), photos[0]}});
        const auto last = renderer.render(QStringLiteral("None"), size, {{QStringLiteral("Image0"), photos[1]}});
        ASSERT_TRUE(first && last);
        for (const SkinEntry* entry : SkinFixture::entries(QStringLiteral("Transition"))) {
            for (const auto& [percent, expected] : {std::pair {0.0, first.value()}, std::pair {1.0, last.value()}}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2, %3x%4").arg(entry->name).arg(percent).arg(size.width()).arg(size.height())
                                 .toStdString());
                const auto frame = renderer.render(entry->name, size, photoInputs(*entry, photos, percent));
                ASSERT_TRUE(frame) << frame.error().toStdString();
                const PictureDifference difference = compare(frame.value(), expected);
                EXPECT_LT(difference.meanPerChannel, 1.0);
                EXPECT_LT(difference.shareAbove, 0.002);
            }
        }
    }
}

// Effects whose picture passes through black or turns on black by design.
const QStringList kShownOnBlack {QStringLiteral("Dip to Black"), QStringLiteral("Fade In Out"), QStringLiteral("Cube"),
                                 QStringLiteral("Flip")};

// Neighbouring frames 1/40 apart differ only a little: a hard cut or a flash shows as a jump. An
// effect's picture keeps to the frame's edges (no black pulled in there), and a transition or theme
// is well on its way halfway.
TEST(EffectRenderingTest, EffectsAndTitlesMoveWithoutJumps)
{
    SkinRenderer& renderer = SkinFixture::renderer();
    constexpr int kSteps = 40;
    constexpr double kLargestStep = 28.0;
    const QSize size(192, 108);
    // A cut from one sample photo to the next is well above the largest step allowed.
    const SkinEntry* none = SkinFixture::catalogue().find(QStringLiteral("None"));
    ASSERT_TRUE(none);
    const auto first = renderer.renderSample(*none, size, 0, 0);
    const auto second = renderer.renderSample(*none, size, 0, 1);
    ASSERT_TRUE(first && second);
    ASSERT_GT(compare(first.value(), second.value()).meanPerChannel, 1.4 * kLargestStep);
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        if (entry.name == QLatin1String("Movie") || entry.name == QLatin1String("Banner"))
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        QImage previous, first, halfway, last;
        double worst = 0;
        double worstAt = 0;
        double blackestEdge = 0;
        for (int step = 0; step <= kSteps; ++step) {
            const double percent = double(step) / kSteps;
            auto frame = renderer.renderSample(entry, size, percent);
            ASSERT_TRUE(frame) << frame.error().toStdString();
            (step == 0 ? first : step == kSteps / 2 ? halfway : last) = frame.value();
            if (!previous.isNull()) {
                const double jump = compare(previous, frame.value()).meanPerChannel;
                if (jump > worst) {
                    worst = jump;
                    worstAt = percent;
                }
            }
            blackestEdge = std::max(blackestEdge, blackShareOfEdge(frame.value()));
            previous = frame.value();
        }
        EXPECT_LT(worst, kLargestStep) << "worst step ends at " << worstAt;
        if (entry.kind == Kind::Title)
            continue;
        // The sample photos fill the frame and have no black at its edges.
        if (!kShownOnBlack.contains(entry.name)) {
            EXPECT_LT(blackestEdge, 0.05) << "black reaches into the frame's edges";
        }
        if (entry.count >= 2) {
            const double whole = compare(first, last).meanPerChannel;
            EXPECT_GT(compare(first, halfway).meanPerChannel, 0.1 * whole) << "still on the first photo halfway";
        }
    }
}

} // namespace

namespace {

// A transition or theme eases into its ends: the frame one frame of a four-second effect away from
// either end is as close to that end as an effect moving evenly gets, so that it meets the effect
// beside it without a last twitch or snap.
TEST(EffectRenderingTest, TransitionsAndThemesEaseIntoTheirEnds)
{
    SkinRenderer& renderer = SkinFixture::renderer();
    const QSize size(192, 108);
    constexpr double kFrame = 1.0 / 120;
    for (const QString& category : {QStringLiteral("Transition"), QStringLiteral("Themes")}) {
        for (const SkinEntry* entry : SkinFixture::entries(category)) {
            SCOPED_TRACE(entry->name.toStdString());
            QImage frames[4];
            const double at[4] = {0.0, kFrame, 1.0 - kFrame, 1.0};
            for (int i = 0; i < 4; ++i) {
                auto frame = renderer.renderSample(*entry, size, at[i]);
                ASSERT_TRUE(frame) << frame.error().toStdString();
                frames[i] = frame.value();
            }
            // Moving evenly, one frame covers 1/120 of the change from the first frame to the last.
            const double even = compare(frames[0], frames[3]).meanPerChannel * kFrame;
            EXPECT_LE(compare(frames[0], frames[1]).meanPerChannel, 2 * even) << "leaves its first frame with a jump";
            EXPECT_LE(compare(frames[2], frames[3]).meanPerChannel, 2 * even) << "reaches its last frame with a jump";
        }
    }
}

} // namespace
