// Composers driving the composition engine itself: a transition prepared, loaded and rendered
// through real renderers on an off-screen context.
#include "StoryboardFixture.h"

#include <GFCompositionRenderer.h>
#include <GLContext.h>
#include <gtest/gtest.h>

using namespace storyboard;

namespace {

// A two-photo fade in one shader layer: mix() gives Image0 alone at progress 0 and Image1 alone at
// progress 1, so the colour of a pixel tells how far the transition has come.
QByteArray fadeComposition()
{
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Inputs</key><array>
<dict><key>Name</key><string>Image0</string><key>Type</key><string>image</string></dict>
<dict><key>Name</key><string>Image1</string><key>Type</key><string>image</string></dict>
<dict><key>Name</key><string>Percent</string><key>Type</key><string>number</string><key>Default</key><real>0</real></dict>
</array>
<key>Layers</key><array>
<dict><key>Type</key><string>shader</string><key>Blend</key><string>replace</string>
<key>Fragment</key><string>void main() { fragColor = mix(Image0_at(), Image1_at(), progress); }</string></dict>
</array>
</dict></plist>)");
}

TEST(GFVideoComposerEngine, TransitionRendersItsCroppedPhotosThroughTheEngine)
{
    // The same size as the storyboard's default previewSize, which puts the middle of the picture
    // at pixel (32, 24).
    auto context = mv::GLContext::create(QSize(64, 48));
    ASSERT_TRUE(context.ok()) << context.error().toStdString();
    auto composition = mv::Composition::fromData(fadeComposition(), QStringLiteral("Fade"));
    ASSERT_TRUE(composition.ok()) << composition.error().toStdString();

    Storyboard sb;
    // Takes the place of the recording renderers, so Storyboard::recorder() must not be used in
    // this test. The lambda holds composition and context by reference; both are declared before
    // sb and so outlive it.
    sb.makeRenderer = [&](const QString&) -> GFRendererPtr {
        auto renderer = GFCompositionRenderer::create(composition.value(), context.value());
        EXPECT_TRUE(renderer.ok()) << renderer.error().toStdString();
        return renderer ? renderer.value() : nullptr;
    };
    const auto a = sb.cell("a");
    a->setCropRect(QRectF(0, 0, 0.5, 0.5)); // the lower-left quarter: red
    const auto b = sb.cell("b");
    b->setCropRect(QRectF(0.5, 0.5, 0.5, 0.5)); // the upper-right quarter: white
    sb.add(Storyboard::effect("Fade", 0, 2, { a, b }));
    sb.loadAll();
    const auto composer = sb.composer(0);

    // Each crop covers a quarter of one plain colour, so a single pixel is enough to tell the
    // photos apart.
    const auto centre = [&] { return composer->renderer()->snapshotImage().pixelColor(32, 24); };
    ASSERT_TRUE(composer->renderAtTime(0.0, false));
    EXPECT_EQ(centre(), QColor(Qt::red)) << "Percent 0 at the start: the first photo";
    ASSERT_TRUE(composer->renderAtTime(1.999, false));
    // Red has green 0 and white has 255. A linear fade stands at 1.999 / 2 = 0.9995 here, a green
    // of about 255, and the bound of 240 leaves room for rounding.
    EXPECT_GT(centre().green(), 240) << "just before the end: the second photo";
}

} // namespace
