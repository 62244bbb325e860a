// Title templates draw their lines over the picture in the title's colour, around its position.
#include "SkinFixture.h"

#include <gtest/gtest.h>

namespace {

const QSize kSize(640, 360);

QImage black()
{
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

mv::Result<QImage> renderTitle(const SkinEntry& entry, const QVariantHash& changes)
{
    QVariantHash inputs {{QStringLiteral("Title_1"), QStringLiteral("Montavio")},
                         {QStringLiteral("Title_2"), QStringLiteral("Photos")},
                         {QStringLiteral("Percent"), 0.5},
                         {QStringLiteral("FontName"), entry.fontName},
                         {QStringLiteral("FontSize"), entry.fontSize},
                         {QStringLiteral("XPosition"), entry.xPosition},
                         {QStringLiteral("YPosition"), entry.yPosition}};
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        inputs.insert(it.key(), it.value());
    return SkinFixture::renderer().render(entry.name, kSize, inputs, QStringLiteral("None"),
                                          {{QStringLiteral("Image0"), black()}});
}

TEST(TitleTemplatesTest, EveryTemplateShowsItsTextHalfwayInItsColour)
{
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        if (entry.kind != SkinEntry::Kind::Title)
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        const auto frame = renderTitle(entry, {{QStringLiteral("FontColor"), QColor(255, 200, 0)}});
        ASSERT_TRUE(frame);
        const QRect box = changedBox(frame.value(), black());
        ASSERT_FALSE(box.isEmpty());
        int warm = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = pixel(frame.value(), x, y);
                warm += c.red() > 200 && c.green() > 150 && c.blue() < 60;
            }
        EXPECT_GT(warm, 20) << "the text is drawn in FontColor";
    }
}

TEST(TitleTemplatesTest, TextFollowsThePosition)
{
    for (const char* name : {"Centered Fade", "Slide In", "Headline", "Typewriter"}) {
        SCOPED_TRACE(name);
        const SkinEntry* entry = SkinFixture::catalogue().find(QString::fromLatin1(name));
        ASSERT_TRUE(entry);
        const auto left = renderTitle(*entry, {{QStringLiteral("XPosition"), 0.3}, {QStringLiteral("YPosition"), 0.7}});
        const auto right = renderTitle(*entry, {{QStringLiteral("XPosition"), 0.7}, {QStringLiteral("YPosition"), 0.3}});
        ASSERT_TRUE(left && right);
        const QRect a = changedBox(left.value(), black());
        const QRect b = changedBox(right.value(), black());
        EXPECT_NEAR(b.center().x() - a.center().x(), 0.4 * kSize.width(), 8);
        EXPECT_NEAR(b.center().y() - a.center().y(), 0.4 * kSize.height(), 8) << "y runs up";
    }
}

TEST(TitleTemplatesTest, TwoLineTemplatesShowTheSecondLine)
{
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        if (entry.kind != SkinEntry::Kind::Title || entry.count != 2)
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        const auto both = renderTitle(entry, {});
        const auto first = renderTitle(entry, {{QStringLiteral("Title_2"), QString()}});
        ASSERT_TRUE(both && first);
        EXPECT_GT(compare(both.value(), first.value()).shareAbove, 0.0005);
    }
}

} // namespace
