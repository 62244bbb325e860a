// Neighbouring effects meet without a jump: a motion ends on the picture the transition or theme
// after it starts with, and starts on the one the effect before it ends with, whatever the photo's
// shape. Each join is held against how much the effects beside it change from frame to frame.
#include "SkinFixture.h"

#include <SkinBoundaries.h>

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr QSize kPicture(320, 180);
constexpr double kFrame = 1.0 / 40; // the progress between two frames, as the smoothness test takes it

// The largest change between neighbouring frames inside the effect, sampled through its whole
// length; the frames at its ends are kept.
struct Inside {
    double largestStep = 0.0;
    QImage first;
    QImage last;
};

mv::Result<Inside> inside(SkinBoundaries& boundaries, const SkinStretch& stretch)
{
    Inside result;
    for (const double from : {0.0, 0.3, 0.6, 1.0 - kFrame}) {
        auto a = boundaries.render(stretch, from);
        auto b = boundaries.render(stretch, from + kFrame);
        if (!a || !b)
            return mv::fail(a ? b.error() : a.error());
        result.largestStep = std::max(result.largestStep, compare(a.value(), b.value()).meanPerChannel);
        if (from == 0.0)
            result.first = a.value();
        else if (from == 1.0 - kFrame)
            result.last = b.value();
    }
    return result;
}

std::string describe(const SkinStretch& stretch)
{
    QStringList shapes;
    for (const int shape : stretch.photos)
        shapes << QLatin1String(SkinBoundaries::kShapes[shape].name);
    return QStringLiteral("%1 (%2)").arg(stretch.name, shapes.join(QStringLiteral(", "))).toStdString();
}

// Every motion with a photo of every shape, between a transition or theme before it and one after
// it, taken in turn so that each of them meets several motions and shapes.
TEST(JoinsTest, MotionsMeetTheTransitionsAndThemesBesideThemWithoutAJump)
{
    SkinBoundaries boundaries(SkinFixture::catalogue(), SkinFixture::renderer(), kPicture);
    std::vector<QString> motions;
    std::vector<const SkinEntry*> middles;
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        if (boundaries.isMotion(entry.name))
            motions.push_back(entry.name);
        else if (entry.kind == SkinEntry::Kind::Effect && entry.count >= 2)
            middles.push_back(&entry);
    }
    ASSERT_GE(motions.size(), 10u);
    ASSERT_GE(middles.size(), 40u);

    std::map<std::string, Inside> measured;
    const auto measure = [&](const SkinStretch& stretch) -> const Inside* {
        const std::string key = describe(stretch) + stretch.before.toStdString() + '|' + stretch.after.toStdString();
        if (const auto it = measured.find(key); it != measured.end())
            return &it->second;
        auto made = inside(boundaries, stretch);
        EXPECT_TRUE(made) << describe(stretch) << ": " << (made ? "" : made.error().toStdString());
        return made ? &measured.emplace(key, std::move(made).value()).first->second : nullptr;
    };
    const auto expectJoin = [&](const SkinStretch& from, const SkinStretch& to) {
        const Inside* a = measure(from);
        const Inside* b = measure(to);
        if (!a || !b)
            return;
        const double cut = compare(a->last, b->first).meanPerChannel;
        EXPECT_LE(cut, std::max(a->largestStep, b->largestStep))
            << describe(from) << " ends " << cut << " away from where " << describe(to) << " starts";
    };

    size_t turn = 0;
    for (const QString& motion : motions) {
        for (int shape = 0; shape < SkinBoundaries::kShapeCount; ++shape, ++turn) {
            const SkinEntry& before = *middles[turn % middles.size()];
            const SkinEntry& after = *middles[(turn * 7 + 3) % middles.size()];
            SkinStretch into {before.name, {}, {}, motion};
            for (int k = before.count - 1; k >= 0; --k)
                into.photos.push_back((shape + k) % SkinBoundaries::kShapeCount);
            SkinStretch onward {after.name, {}, motion, {}};
            for (int k = 0; k < after.count; ++k)
                onward.photos.push_back((shape + 3 * k) % SkinBoundaries::kShapeCount);
            const SkinStretch own {motion, {shape}, before.name, after.name};
            expectJoin(into, own);
            expectJoin(own, onward);
        }
    }
}

} // namespace
