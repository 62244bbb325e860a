// Title templates draw their lines over the picture in the title's colour, around its position,
// and keep them inside the title-safe area of any frame.
#include "SkinFixture.h"

#include <Composition.h>
#include <TextPicture.h>

#include <gtest/gtest.h>

namespace {

const QSize kSize(640, 360);

// Serves both as the picture under the title and as the reference for changedBox, so what differs
// from it is what the template drew.
QImage black(QSize size = kSize)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

mv::Result<QImage> renderTitle(const SkinEntry& entry, const QVariantHash& changes, QSize size = kSize)
{
    // The entry's own font and position are the defaults, halfway through the title. Changes are
    // inserted afterwards and replace values by key: passing only an empty Title_2 still leaves
    // "Montavio" as the first line.
    QVariantHash inputs {{QStringLiteral("Title_1"), QStringLiteral("Montavio")},
                         {QStringLiteral("Title_2"), QStringLiteral("Photos")},
                         {QStringLiteral("Percent"), 0.5},
                         {QStringLiteral("FontName"), entry.fontName},
                         {QStringLiteral("FontSize"), entry.fontSize},
                         {QStringLiteral("XPosition"), entry.xPosition},
                         {QStringLiteral("YPosition"), entry.yPosition}};
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        inputs.insert(it.key(), it.value());
    return SkinFixture::renderer().render(entry.name, size, inputs, QStringLiteral("None"),
                                          {{QStringLiteral("Image0"), black(size)}});
}

// The box of the pixels drawn in a pure green.
QRect greenBox(const QImage& frame)
{
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = pixel(frame, x, y);
            // Green has to lead both other channels, so white and grey do not count however bright
            // they are. A blended edge of (0, 120, 0) counts, while (0, 80, 0) is too dark.
            if (c.green() > 90 && c.green() > c.red() + 50 && c.green() > c.blue() + 50)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The widest a template lets its text be in a picture of `size`: the title-safe area's width, or
// less where a text layer says so.
double widestText(const SkinEntry& entry, QSize size, double safeWidth)
{
    // A composition that does not load leaves the safe width as the limit. Otherwise the narrowest
    // text layer decides. Its maxWidth is a share of the picture's height, not its width: 1.0 at
    // 480x360 means 360 pixels. A maxWidth of 0 sets no limit.
    auto composition = mv::Composition::load(SkinFixture::catalogue().compositionPath(entry.name));
    double widest = safeWidth;
    if (composition) {
        for (const mv::CompositionLayer& layer : composition.value()->layers())
            if (layer.kind == mv::LayerKind::Text && layer.maxWidth > 0)
                widest = std::min(widest, layer.maxWidth * size.height());
    }
    return widest;
}

TEST(TitleTemplatesTest, EveryTemplateShowsItsTextHalfwayInItsColour)
{
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        if (entry.kind != SkinEntry::Kind::Title)
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        const auto frame = renderTitle(entry, {{QStringLiteral("FontColor"), QColor(255, 200, 0)}});
        ASSERT_TRUE(frame);
        // Narrows the pixel count below to what the template changed. The assertion that follows
        // stops the test when nothing was drawn at all.
        const QRect box = changedBox(frame.value(), black());
        ASSERT_FALSE(box.isEmpty());
        int warm = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = pixel(frame.value(), x, y);
                // Matches FontColor (255, 200, 0) near full strength. White fails on blue, and the
                // same colour at half brightness, about (128, 100, 0), fails on red, so a title
                // still faint halfway would not pass.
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
        // The two renders differ only in position, by 0.4 on each axis, so the size of the text
        // cancels out when the centres of the boxes are compared.
        const auto left = renderTitle(*entry, {{QStringLiteral("XPosition"), 0.3}, {QStringLiteral("YPosition"), 0.7}});
        const auto right = renderTitle(*entry, {{QStringLiteral("XPosition"), 0.7}, {QStringLiteral("YPosition"), 0.3}});
        ASSERT_TRUE(left && right);
        const QRect a = changedBox(left.value(), black());
        const QRect b = changedBox(right.value(), black());
        // 0.4 of 640x360 is 256 pixels across and 144 down, give or take 8. YPosition falls from
        // 0.7 to 0.3 while the image row grows, hence the positive difference in both.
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
        // An empty string replaces the default "Photos", so the second line is what sets the two
        // renders apart.
        const auto first = renderTitle(entry, {{QStringLiteral("Title_2"), QString()}});
        ASSERT_TRUE(both && first);
        // 0.0005 of 640x360 is 115.2, so at least 116 pixels must differ by more than the default
        // tolerance of 24 in a channel.
        EXPECT_GT(compare(both.value(), first.value()).shareAbove, 0.0005);
    }
}

// Captions too long for one line of any frame, in both lines, at 16:9 and 4:3: no text pixel
// outside the title-safe area, and the caption drawn whole, across the width it may take, when the
// template shows its whole text.
TEST(TitleTemplatesTest, LongCaptionsStayInsideTheTitleSafeArea)
{
    const QString first = QStringLiteral("A long caption that may not fit on one line of any frame at all");
    const QString second = QStringLiteral("and a second line that is every bit as long as the first one is");
    const double margin = mv::TextPicture::kTitleSafeMargin;
    for (const QSize size : {QSize(640, 360), QSize(480, 360)}) {
        // Both margins are cut to whole pixels and taken off twice. Were the margin 0.1, a 640x360
        // frame would lose 64 and 36 on each side and leave 512x288.
        const int across = int(size.width() * margin);
        const int down = int(size.height() * margin);
        const QRect safe(across, down, size.width() - 2 * across, size.height() - 2 * down);
        for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
            if (entry.kind != SkinEntry::Kind::Title)
                continue;
            SCOPED_TRACE(
                QStringLiteral("%1 at %2x%3").arg(entry.name).arg(size.width()).arg(size.height()).toStdString());
            // Typewriter has typed its caption by 0.6; the others show it whole halfway.
            const double whole = entry.name == QLatin1String("Typewriter") ? 0.7 : 0.5;
            // Pure green lets greenBox tell the text from anything else a template draws, which
            // changedBox would take in as well.
            const auto frame = renderTitle(entry,
                                           {{QStringLiteral("Title_1"), first},
                                            {QStringLiteral("Title_2"), second},
                                            {QStringLiteral("FontColor"), QColor(0, 255, 0)},
                                            {QStringLiteral("Percent"), whole}},
                                           size);
            ASSERT_TRUE(frame);
            const QRect box = greenBox(frame.value());
            ASSERT_FALSE(box.isEmpty());
            // One pixel of slack on each side, for rounding and for soft glyph edges.
            EXPECT_TRUE(safe.adjusted(-1, -1, 1, 1).contains(box))
                << "text at " << box.left() << "," << box.top() << " " << box.width() << "x" << box.height();
            // Staying inside the area is not enough, since a caption cut to a few words would do
            // that too. With 360 pixels allowed, the text must span at least 306.
            EXPECT_GE(box.width(), 0.85 * widestText(entry, size, safe.width())) << "the caption is not shown whole";
        }
    }
}

} // namespace
