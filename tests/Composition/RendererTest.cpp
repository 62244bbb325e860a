// Rendering compositions off screen and reading the frames back.
#include "CompositionFixtures.h"
#include "CompositionPatch.h"
#include "PatchRegistry.h"

#include <gtest/gtest.h>

using namespace mv;
using namespace mv::test;

namespace {

// Small compositions are built as XML, given inputs, drawn into an off-screen context and checked
// by reading single pixels of a snapshot. The usual path is makeRenderer, setValue, renderAtTime
// and then snapshotImage. The snapshot reads the context's drawable, so two renderers on one
// context share a picture, and several tests rest on that. Shader positions count upwards from the
// bottom while image rows count downwards from the top, so expected points are flipped in y. The
// size below is the usual frame, a 4:3 picture.
const QSize kFrame(64, 48);

// Two photos mixed by Percent, each aspect-fit, sampled at this pixel or at a given position.
QByteArray crossfadeXml(bool atPosition = false)
{
    const char* program = atPosition ? "void main() { fragColor = mix(Image0_fit(uv), Image1_fit(uv), Percent); }"
                                     : "void main() { fragColor = mix(Image0_fit(), Image1_fit(), Percent); }";
    // Percent starts at 0, so a test that sets just Image0 sees that photo unmixed.
    return compositionXml(input("Image0", "image") + input("Image1", "image") + input("Percent", "number", "<real>0</real>"),
                          shaderLayer(program));
}

// The Ken Burns pan-and-zoom: the rectangle moves from Begin to End with Percent, worked out at
// each pixel or, with `atCorners`, once per corner and interpolated.
QByteArray kenBurnsXml(bool atCorners = false)
{
    QString inputs = input("Image0", "image") + input("Percent", "number", "<real>0</real>");
    // These eight have no default, so a test that needs a particular rectangle has to set them
    // all.
    for (const char* key : {"Begin_X", "Begin_Y", "Begin_W", "Begin_H", "End_X", "End_Y", "End_W", "End_H"})
        inputs += input(key, "number");
    if (atCorners) {
        // Percent is the same at every corner and uv is linear, so photoAt is linear across the
        // picture and interpolation gives the same positions as the per-pixel form. The out and in
        // declarations of photoAt must agree in name and type, or the two programs do not link.
        return compositionXml(inputs, shaderLayer(R"(in vec2 photoAt;
void main() { fragColor = Image0_at(photoAt); })",
                                                  "replace", R"(out vec2 photoAt;
void vertex() {
    vec4 rect = mix(vec4(Begin_X, Begin_Y, Begin_W, Begin_H), vec4(End_X, End_Y, End_W, End_H), Percent);
    photoAt = rect.xy + uv * rect.zw;
})"));
    }
    // Image0_rect takes the position in the picture and the rectangle to show, where the corner
    // form hands Image0_at a finished photo position.
    return compositionXml(inputs, shaderLayer(R"(void main() {
    vec4 rect = mix(vec4(Begin_X, Begin_Y, Begin_W, Begin_H), vec4(End_X, End_Y, End_W, End_H), Percent);
    fragColor = Image0_rect(uv, rect);
})"));
}

} // namespace

// The upper half is red and the lower half blue, so the first row tells the row order and its
// bytes tell the channel order.
TEST(CompositionRenderer, ReadsBackTopRowFirstAsBgra)
{
    auto renderer = makeRenderer(
        compositionXml({}, shaderLayer("void main() { fragColor = uv.y > 0.5 ? vec4(1, 0, 0, 1) : vec4(0, 0, 1, 1); }")),
        makeContext(kFrame));
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->renderAtTime(0));
    const QImage frame = renderer->snapshotImage();
    ASSERT_EQ(frame.size(), kFrame);
    // Raw bytes are read because a QColor from pixelAt would not show in which order the channels
    // are stored.
    const uchar* first = frame.constScanLine(0);
    EXPECT_EQ(first[0], 0); // B
    EXPECT_EQ(first[1], 0); // G
    EXPECT_EQ(first[2], 255); // R
    EXPECT_EQ(first[3], 255); // A
    EXPECT_TRUE(near(pixelAt(frame, 5, kFrame.height() - 1), Qt::blue));
}

// At 0.5 each channel is the mean of the two photos: (200 + 0) / 2 = 100, (0 + 100) / 2 = 50 and
// (40 + 240) / 2 = 140. The photos have the frame's own size, so there are no bars and the corner
// pixels can be checked too.
TEST(CompositionRenderer, CrossfadeAtHalfIsTheEvenMix)
{
    auto renderer = makeRenderer(crossfadeXml(), makeContext(kFrame));
    ASSERT_TRUE(renderer);
    renderer->setValue(solid(kFrame, QColor(200, 0, 40)), QStringLiteral("Image0"));
    renderer->setValue(solid(kFrame, QColor(0, 100, 240)), QStringLiteral("Image1"));
    for (const auto& [percent, expected] : {std::pair {0.0, QColor(200, 0, 40)}, std::pair {0.5, QColor(100, 50, 140)},
                                            std::pair {1.0, QColor(0, 100, 240)}}) {
        renderer->setValue(percent, QStringLiteral("Percent"));
        // The time moves through 0, 1 and 2 along with the percent, but the program mixes by
        // Percent alone.
        ASSERT_TRUE(renderer->renderAtTime(percent * 2));
        const QImage frame = renderer->snapshotImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(31, 20), QPoint(63, 47)})
            EXPECT_TRUE(near(pixelAt(frame, p.x(), p.y()), expected, 2))
                << "Percent " << percent << " at " << p.x() << "," << p.y() << ": "
                << pixelAt(frame, p.x(), p.y()).name().toStdString();
    }
}

// The 40x40 photo in a 64x32 frame is scaled to 32x32 and covers columns 16 to 47, so columns 4
// and 59 are bars. The 80x30 photo in a 40x30 frame becomes 40x15, which leaves 7.5 rows above and
// below, so rows 2 and 27 are bars. The four colour points lie on both sides of the photo's
// centre.
TEST(CompositionRenderer, PhotoIsAspectFitOnBlack)
{
    // A square photo in a 2:1 frame: black bars left and right; a wide photo in a 4:3 frame: bars
    // above and below. The quadrants keep their places (red top left).
    const struct {
        QSize frame;
        QSize photo;
        QPoint bars[2];
        QPoint red, green, blue, white;
    } cases[] = {
        {QSize(64, 32), QSize(40, 40), {QPoint(4, 16), QPoint(59, 16)}, QPoint(20, 4), QPoint(43, 4), QPoint(20, 27),
         QPoint(43, 27)},
        {QSize(40, 30), QSize(80, 30), {QPoint(20, 2), QPoint(20, 27)}, QPoint(5, 9), QPoint(35, 9), QPoint(5, 20),
         QPoint(35, 20)},
    };
    // Both ways of calling the fit function must put the photo in the same place, so they share
    // one table.
    for (const bool atPosition : {false, true}) {
        for (const auto& c : cases) {
            auto renderer = makeRenderer(crossfadeXml(atPosition), makeContext(c.frame));
            ASSERT_TRUE(renderer);
            // Image1 stays empty and Percent stays at 0, so the mix shows Image0 alone.
            renderer->setValue(fourColourPhoto(c.photo), QStringLiteral("Image0"));
            ASSERT_TRUE(renderer->renderAtTime(0));
            const QImage frame = renderer->snapshotImage();
            const std::pair<QPoint, QColor> expected[] = {{c.bars[0], Qt::black}, {c.bars[1], Qt::black},
                                                          {c.red, Qt::red},       {c.green, Qt::green},
                                                          {c.blue, Qt::blue},     {c.white, Qt::white}};
            for (const auto& [point, colour] : expected)
                EXPECT_TRUE(near(pixelAt(frame, point.x(), point.y()), colour))
                    << c.frame.width() << "x" << c.frame.height() << (atPosition ? " at position" : "") << " pixel "
                    << point.x() << "," << point.y() << " is " << pixelAt(frame, point.x(), point.y()).name().toStdString();
        }
    }
}

// At Percent 0.5 the rectangle is (0.25, 0.25, 0.5, 0.5). Pixel (2, 2) has a uv of about (0.04,
// 0.95), which lands at (0.27, 0.72) of the photo, in the red top-left quadrant; pixel (61, 45)
// lands at about (0.73, 0.28), in the white one. The points keep off the frame's edges because at
// Percent 0 and 1 some of those edges are borders between quadrants, where filtering could blend
// two colours.
TEST(CompositionRenderer, KenBurnsShowsTheRectanglesPart)
{
    // Rectangles are y-up fractions of the photo: start on the bottom-left quadrant (blue), end on
    // the top-right one (green); halfway the middle of the photo, red top left and white bottom right.
    const double begin[] = {0.0, 0.0, 0.5, 0.5};
    const double end[] = {0.5, 0.5, 0.5, 0.5};
    // Key i belongs to element i of the arrays above, in the order x, y, width, height that the
    // shader's vec4 uses.
    const char* beginKeys[] = {"Begin_X", "Begin_Y", "Begin_W", "Begin_H"};
    const char* endKeys[] = {"End_X", "End_Y", "End_W", "End_H"};
    const struct {
        double percent;
        QPoint at;
        QColor expected;
    } cases[] = {
        {0.0, QPoint(2, 2), Qt::blue},   {0.0, QPoint(32, 24), Qt::blue},  {0.0, QPoint(61, 45), Qt::blue},
        {1.0, QPoint(2, 2), Qt::green},  {1.0, QPoint(32, 24), Qt::green}, {1.0, QPoint(61, 45), Qt::green},
        {0.5, QPoint(2, 2), Qt::red},    {0.5, QPoint(61, 2), Qt::green},  {0.5, QPoint(2, 45), Qt::blue},
        {0.5, QPoint(61, 45), Qt::white},
    };
    for (const bool atCorners : {false, true}) {
        auto renderer = makeRenderer(kenBurnsXml(atCorners), makeContext(kFrame));
        ASSERT_TRUE(renderer);
        renderer->setValue(fourColourPhoto(QSize(128, 96)), QStringLiteral("Image0"));
        for (int i = 0; i < 4; ++i) {
            renderer->setValue(begin[i], QString::fromLatin1(beginKeys[i]));
            renderer->setValue(end[i], QString::fromLatin1(endKeys[i]));
        }
        for (const auto& c : cases) {
            renderer->setValue(c.percent, QStringLiteral("Percent"));
            // The time can stay 0 because Percent, not time, moves the rectangle.
            ASSERT_TRUE(renderer->renderAtTime(0));
            const QImage frame = renderer->snapshotImage();
            EXPECT_TRUE(near(pixelAt(frame, c.at.x(), c.at.y()), c.expected))
                << (atCorners ? "at corners, " : "") << "Percent " << c.percent << " at " << c.at.x() << ","
                << c.at.y() << ": " << pixelAt(frame, c.at.x(), c.at.y()).name().toStdString();
        }
    }
}

// Three cases are kept apart: a key the composition does not declare, a declared input with a
// value, and a declared input that was cleared. setValue reports a refusal through its result, and
// valueForInputKey answers with an invalid QVariant for undeclared and cleared keys alike.
TEST(CompositionRenderer, UndeclaredKeysAreIgnoredAndClearedInputsHoldNothing)
{
    auto renderer = makeRenderer(crossfadeXml(), makeContext(kFrame));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->inputKeys(), QStringList({"Image0", "Image1", "Percent"}));
    EXPECT_FALSE(renderer->setValue(0.3, QStringLiteral("Rotation")));
    EXPECT_FALSE(renderer->hasInputKey(QStringLiteral("Rotation")));
    EXPECT_FALSE(renderer->valueForInputKey(QStringLiteral("Rotation")).isValid());
    // A value the input's type cannot hold is refused and the old value stays.
    EXPECT_EQ(renderer->valueForInputKey(QStringLiteral("Percent")).toDouble(), 0.0);
    EXPECT_FALSE(renderer->setValue(QStringLiteral("half"), QStringLiteral("Percent")));
    // 0.25 is exact in binary, so the value read back can be compared for equality.
    EXPECT_TRUE(renderer->setValue(0.25, QStringLiteral("Percent")));
    EXPECT_EQ(renderer->valueForInputKey(QStringLiteral("Percent")).toDouble(), 0.25);

    EXPECT_TRUE(renderer->setValue(solid(kFrame, Qt::red), QStringLiteral("Image0")));
    // Drawing once with the red photo gives the last check its meaning: the photo has already been
    // used for a frame when it is cleared.
    ASSERT_TRUE(renderer->renderAtTime(0));
    renderer->clearValue(QStringLiteral("Image0"));
    renderer->clearValue(QStringLiteral("Percent"));
    EXPECT_FALSE(renderer->valueForInputKey(QStringLiteral("Image0")).isValid());
    // Clearing does not bring back the declared default: Percent began at 0 and now has no value
    // at all.
    EXPECT_FALSE(renderer->valueForInputKey(QStringLiteral("Percent")).isValid());
    // The cleared photo is gone from the next frame too.
    ASSERT_TRUE(renderer->renderAtTime(0));
    // With both photos empty the mix is black at any weight, so the cleared Percent does not
    // affect this check.
    EXPECT_TRUE(near(pixelAt(renderer->snapshotImage(), 10, 10), Qt::black));
}

TEST(CompositionRenderer, KeptFrameLayersDrawOverWhatIsThere)
{
    // Both renderers draw into this context, and the background has to go first because the
    // overlay adds to what is already there.
    auto context = makeContext(kFrame);
    auto background = makeRenderer(compositionXml({}, shaderLayer("void main() { fragColor = vec4(0, 0, 1, 1); }")),
                                   context);
    // A title-like composition: keeps the frame and covers only its left half, half transparent.
    auto overlay = makeRenderer(
        compositionXml({}, shaderLayer("void main() { fragColor = uv.x < 0.5 ? vec4(0.5, 0, 0, 0.5) : vec4(0); }"),
                       false),
        context);
    ASSERT_TRUE(background && overlay);
    ASSERT_TRUE(background->renderAtTime(0));
    ASSERT_TRUE(overlay->renderAtTime(0));
    const QImage frame = overlay->snapshotImage();
    EXPECT_TRUE(near(pixelAt(frame, 10, 10), QColor(128, 0, 128), 2));
    EXPECT_TRUE(near(pixelAt(frame, 50, 10), Qt::blue));
}

// Y counts from the bottom, so 0.75 of 64 rows is row 16 from the top: the upper half must hold
// text and the lowest quarter none. The layer's keys name inputs and not values, which is why
// setting Title_1 later changes the text without a new renderer.
TEST(CompositionRenderer, TextLayerDrawsItsStringInItsColour)
{
    const QByteArray xml = compositionXml(
        input("Title_1", "string") + input("FontColor", "color", "<string>#00ff00</string>")
            + input("FontSize", "number", "<real>0.5</real>") + input("YPosition", "number", "<real>0.75</real>"),
        "<dict><key>Type</key><string>text</string><key>Text</key><string>Title_1</string>"
        "<key>Color</key><string>FontColor</string><key>Size</key><string>FontSize</string>"
        "<key>Y</key><string>YPosition</string></dict>");
    auto renderer = makeRenderer(xml, makeContext(QSize(128, 64)));
    ASSERT_TRUE(renderer);
    // Takes a new snapshot at each call, so it counts in whatever was drawn last; toRow itself is
    // not included. Pixels with green at 128 or less are left out, so faint glyph edges do not
    // count.
    auto greenPixels = [&](int fromRow, int toRow) {
        const QImage frame = renderer->snapshotImage();
        int count = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < frame.width(); ++x)
                count += pixelAt(frame, x, y).green() > 128;
        return count;
    };
    // An unset text is not a failure: the frame renders and simply has no green in it.
    ASSERT_TRUE(renderer->renderAtTime(0));
    EXPECT_EQ(greenPixels(0, 64), 0); // no text yet
    renderer->setValue(QStringLiteral("HI"), QStringLiteral("Title_1"));
    ASSERT_TRUE(renderer->renderAtTime(0));
    EXPECT_GT(greenPixels(0, 32), 20); // centred on the upper quarter line
    EXPECT_EQ(greenPixels(48, 64), 0);
}

// Layer_bounds gives the text's left, bottom and width, so x + z is its right edge. The shift is
// the wanted corner minus the present one, and reading at uv - shift moves the picture by +shift.
// With a right edge at 0.6 and a bottom at 0.7 the shift is (0.35, -0.65), and the point (0.95,
// 0.05) reads the text's corner at (0.6, 0.7).
TEST(CompositionRenderer, TextLayerProgramCanPlaceTheTextByItsBounds)
{
    // A watermark-like layer: the text, drawn high up, has its box moved so that its bottom-right
    // corner sits at (0.95, 0.05) of the picture.
    const QByteArray xml = compositionXml(
        input("Text", "string", "<string>MARK</string>") + input("Font_Color", "color", "<string>#00ff00</string>")
            + input("Font_Size", "number", "<real>0.2</real>") + input("Y", "number", "<real>0.8</real>"),
        "<dict><key>Type</key><string>text</string><key>Text</key><string>Text</string>"
        "<key>Color</key><string>Font_Color</string><key>Size</key><string>Font_Size</string>"
        "<key>Y</key><string>Y</string>"
        "<key>Fragment</key><string>void main() {"
        " vec2 shift = vec2(0.95, 0.05) - vec2(Layer_bounds.x + Layer_bounds.z, Layer_bounds.y);"
        " fragColor = Layer_at(uv - shift); }</string></dict>");
    auto renderer = makeRenderer(xml, makeContext(QSize(200, 100)));
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->renderAtTime(0));
    const QImage frame = renderer->snapshotImage();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // The corner at (0.95, 0.05) is column 190 and row 95 from the top; one pixel more is
            // allowed for rounding. Text left at its original height, around row 20, would count
            // as outside. The conditional yields the counter itself, so += changes the chosen one.
            if (pixelAt(frame, x, y).green() > 128)
                (x >= 100 && y >= 50 && x < 191 && y < 96 ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

// A line far too long for a small picture, centred near its left edge: kept inside the title-safe
// area, no wider than MaxWidth, and the program told the size it shrank to (red in the top left pixel).
TEST(CompositionRenderer, TitleSafeTextShrinksAndMovesInsideTheSafeArea)
{
    const QByteArray xml = compositionXml(
        input("Text", "string", "<string>A long line of text for a small picture</string>")
            + input("Colour", "color", "<string>#00ff00</string>") + input("Size", "number", "<real>0.3</real>")
            + input("X", "number", "<real>0.1</real>"),
        "<dict><key>Type</key><string>text</string><key>Text</key><string>Text</string>"
        "<key>Color</key><string>Colour</string><key>Size</key><string>Size</string><key>X</key><string>X</string>"
        "<key>TitleSafe</key><true/><key>MaxWidth</key><real>1.2</real>"
        "<key>Fragment</key><string>void main() {"
        " fragColor = uv.x &lt; 0.005 &amp;&amp; uv.y &gt; 0.99 ? vec4(Layer_scale, 0.0, 0.0, 1.0) : Layer_at(); }"
        "</string></dict>");
    auto renderer = makeRenderer(xml, makeContext(QSize(200, 100)));
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->renderAtTime(0));
    const QImage frame = renderer->snapshotImage();
    // Starts as a null rectangle, which united with a pixel gives just that pixel. The cutoff of
    // 64 is lower than the 128 of the other text tests, so fainter edges count towards the box.
    // The scale pixel has no green and stays out of it.
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (pixelAt(frame, x, y).green() > 64)
                box |= QRect(x, y, 1, 1);
    // Five percent off each side of 200x100 leaves 180x90 at (10, 5). A frame without any text
    // fails here too, because contains() is false for a null rectangle.
    EXPECT_TRUE(QRect(10, 5, 180, 90).contains(box))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    // 120 columns and one for rounding; the lower limit shows that the text was not shrunk much
    // further than MaxWidth asks.
    EXPECT_LE(box.width(), 121);
    EXPECT_GE(box.width(), 100);
    // Red is Layer_scale times 255, so the limits stand for about 0.08 and 0.78: clearly shrunk,
    // but not to nothing.
    const int scale = pixelAt(frame, 0, 0).red();
    EXPECT_GT(scale, 20);
    EXPECT_LT(scale, 200);
}

namespace {

// A patch that shows a solid picture of the colour bound to its port, and counts its runs.
class SolidPatch : public CompositionPatch {
public:
    // Values arrive under the port's name, so "Colour" carries what was set for the input Tint.
    // Without a valid colour the previous picture is kept and the run still counts as a success.
    bool execute(double timeSeconds, const QHash<QString, QVariant>& ports) override
    {
        lastTime = timeSeconds;
        const QColor color = ports.value(QStringLiteral("Colour")).value<QColor>();
        if (color.isValid())
            image_ = solid(QSize(8, 8), color);
        return true;
    }
    // Null until execute() has been given a valid colour.
    QImage outputImage() const override { return image_; }
    // Static because the registered factory makes the patch and the test has no pointer to it; all
    // instances write to this one value.
    static inline double lastTime = -1;

private:
    QImage image_;
};

} // namespace

// The patch is looked up by name when the renderer is created, not when the XML is parsed: the
// same composition parses without the patch, but create() fails and its error names the missing
// one.
TEST(CompositionRenderer, PatchLayerShowsTheRegisteredPatchsPicture)
{
    const QByteArray xml = compositionXml(input("Tint", "color"),
                                          "<dict><key>Type</key><string>patch</string><key>Patch</key>"
                                          "<string>TestSolid</string><key>Ports</key><dict><key>Colour</key>"
                                          "<string>Tint</string></dict></dict>");
    auto composition = parse(xml);
    ASSERT_TRUE(composition);
    // Has to come before registerPatch below, or the name would be found and this creation would
    // not fail.
    Result<std::shared_ptr<CompositionRenderer>> unregistered
        = CompositionRenderer::create(composition, makeContext(kFrame));
    EXPECT_FALSE(unregistered.ok());
    EXPECT_TRUE(unregistered.error().contains(QStringLiteral("TestSolid")));

    PatchRegistry::shared().registerPatch(QStringLiteral("TestSolid"), [] { return std::make_unique<SolidPatch>(); });
    auto renderer = makeRenderer(xml, makeContext(QSize(32, 16)));
    ASSERT_TRUE(renderer);
    renderer->setValue(QColor(Qt::yellow), QStringLiteral("Tint"));
    ASSERT_TRUE(renderer->renderAtTime(2.5));
    EXPECT_EQ(SolidPatch::lastTime, 2.5);
    // The 8x8 picture is scaled to 16x16 in the 32x16 frame and covers columns 8 to 23, so column
    // 16 is yellow and column 2 is still black.
    const QImage frame = renderer->snapshotImage();
    EXPECT_TRUE(near(pixelAt(frame, 16, 8), Qt::yellow)); // a square picture fitted in the middle
    EXPECT_TRUE(near(pixelAt(frame, 2, 8), Qt::black));

    // Readied at a time, the patch runs at that time (a movie opens there) and the frame drawn
    // before stays as it was.
    renderer->setValue(QColor(Qt::cyan), QStringLiteral("Tint"));
    // Tint is cyan by now, so a yellow pixel afterwards shows that the patch ran without anything
    // being drawn.
    ASSERT_TRUE(renderer->prepareToRender(7.0));
    EXPECT_EQ(SolidPatch::lastTime, 7.0);
    EXPECT_TRUE(near(pixelAt(renderer->snapshotImage(), 16, 8), Qt::yellow));
}

// Each row breaks one stage: compiling the pixel program, compiling the vertex program, and
// linking. "float x;" compiles by itself, but the vertex() function that should be called is
// nowhere defined, so the failure comes at the link.
TEST(CompositionRenderer, GlslErrorIsAClearFailure)
{
    // A correct pixel program, so that in the last two rows the corner program alone is to blame.
    const QString plain = QStringLiteral("void main() { fragColor = vec4(1); }");
    const struct {
        const char* what;
        QString layer;
        const char* message;
    } cases[] = {
        {"pixel program", shaderLayer("void main() { fragColor = vec4(undeclaredThing); }"), "layer 0 does not compile"},
        {"corner program", shaderLayer(plain, "over", "void vertex() { undeclaredThing; }"),
         "layer 0 does not compile its vertex program"},
        {"corner program without its function", shaderLayer(plain, "over", "float x;"), "layer 0 does not link"},
    };
    for (const auto& c : cases) {
        // Parsing must succeed even for broken GLSL, because the programs are first compiled when
        // a renderer is created.
        auto composition = parse(compositionXml({}, c.layer));
        ASSERT_TRUE(composition) << c.what;
        Result<std::shared_ptr<CompositionRenderer>> renderer
            = CompositionRenderer::create(composition, makeContext(kFrame));
        ASSERT_FALSE(renderer.ok()) << c.what;
        EXPECT_TRUE(renderer.error().contains(QString::fromLatin1(c.message)))
            << c.what << ": " << renderer.error().toStdString();
        // The error has to name the unknown identifier in the two rows whose source contains it,
        // and must not in the link row.
        EXPECT_EQ(renderer.error().contains(QStringLiteral("undeclaredThing")), c.layer.contains(QStringLiteral("undeclared")))
            << c.what << ": " << renderer.error().toStdString();
    }
}

// One renderer follows its context through sizes that grow and shrink in both directions. The
// sizes include a single column and odd widths, and the last column is checked in the first and
// last rows, where a wrong row length or a size kept from the round before would show.
TEST(CompositionRenderer, RendersAtAnySizeOfTheDrawable)
{
    auto context = makeContext(QSize(8, 8));
    auto renderer = makeRenderer(
        compositionXml({}, shaderLayer("void main() { fragColor = uv.y > 0.5 ? vec4(1, 0, 0, 1) : vec4(0, 1, 0, 1); }")),
        context);
    ASSERT_TRUE(renderer);
    for (const QSize size : {QSize(1, 2), QSize(17, 3), QSize(301, 7), QSize(5, 120)}) {
        {
            // setDrawableSize is called while a Scope on the context is held; the braces end that
            // Scope before the renderer draws.
            GLContext::Scope scope(*context);
            ASSERT_TRUE(scope.ok());
            ASSERT_TRUE(context->setDrawableSize(size));
        }
        ASSERT_TRUE(renderer->renderAtTime(0));
        const QImage frame = renderer->snapshotImage();
        ASSERT_EQ(frame.size(), size);
        const int right = size.width() - 1;
        EXPECT_TRUE(near(pixelAt(frame, right, 0), Qt::red)) << size.width() << "x" << size.height();
        EXPECT_TRUE(near(pixelAt(frame, right, size.height() - 1), Qt::green)) << size.width() << "x" << size.height();
    }
    GLContext::Scope scope(*context);
    // A refused size changes nothing: the drawable keeps 5x120 from the last round.
    EXPECT_FALSE(context->setDrawableSize(QSize(0, 10)));
    EXPECT_EQ(context->drawableSize(), QSize(5, 120));
}

// The four photo colours differ, so a wrong pixel tells what leaked. Red leaves Percent at its
// default 0 and must show its Image0; green there would mean that it got the other's percent, and
// a colour from blue's photos that it got the other's textures.
TEST(CompositionRenderer, RenderersOfOneCompositionShareTheProgramButNotTheirInputs)
{
    // The program and its uniforms are shared: each frame must still show its own renderer's
    // photos and percent, whichever renderer drew last.
    const auto context = makeContext(kFrame);
    auto red = makeRenderer(crossfadeXml(), context);
    auto blue = makeRenderer(crossfadeXml(), context);
    ASSERT_TRUE(red && blue);
    red->setValue(solid(kFrame, QColor(220, 0, 0)), QStringLiteral("Image0"));
    red->setValue(solid(kFrame, QColor(0, 220, 0)), QStringLiteral("Image1"));
    blue->setValue(solid(kFrame, QColor(0, 0, 220)), QStringLiteral("Image0"));
    blue->setValue(solid(kFrame, QColor(220, 220, 220)), QStringLiteral("Image1"));
    blue->setValue(1.0, QStringLiteral("Percent"));
    // The second round is the one where red draws after blue has set its own inputs on the shared
    // program.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(red->renderAtTime(0));
        EXPECT_TRUE(near(pixelAt(red->snapshotImage(), 10, 10), QColor(220, 0, 0)));
        ASSERT_TRUE(blue->renderAtTime(0));
        EXPECT_TRUE(near(pixelAt(blue->snapshotImage(), 10, 10), QColor(220, 220, 220)));
    }
    // One renderer gone, the other keeps drawing with the program they shared.
    blue.reset();
    ASSERT_TRUE(red->renderAtTime(0));
    EXPECT_TRUE(near(pixelAt(red->snapshotImage(), 10, 10), QColor(220, 0, 0)));
}

// The results are kept in locals so that the first program is still held when the same sources are
// asked for again. Nothing is drawn; the programs just have to compile and link.
TEST(CompositionRenderer, ContextHandsOutOneProgramPerSourceWhileItIsHeld)
{
    const auto context = makeContext(kFrame);
    GLContext::Scope scope(*context);
    ASSERT_TRUE(scope.ok());
    const QString vertex = QStringLiteral("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    // Differs from the next source in the colour alone, so the two are told apart by their full
    // text and not by their shape or length.
    const QString red = QStringLiteral("#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    const QString blue = QStringLiteral("#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.0, 0.0, 1.0, 1.0); }\n");
    auto first = context->program(vertex, red);
    auto again = context->program(vertex, red);
    auto other = context->program(vertex, blue);
    ASSERT_TRUE(first && again && other);
    // The same object is expected, not merely an equal one, whereas the other source must have a
    // different GL program id.
    EXPECT_EQ(first.value(), again.value());
    EXPECT_NE(first.value()->id(), other.value()->id());
    const auto broken = context->program(vertex, QStringLiteral("#version 330 core\nvoid main() { nonsense; }\n"));
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().contains(QStringLiteral("does not compile"))) << broken.error().toStdString();
}

// The two renderers use different programs on one context, so preparing the second could disturb
// the picture of the first. The rectangle inputs of the second stay unset, and its photo has one
// colour, so it does not matter which part of it is shown.
TEST(CompositionRenderer, PreparingTheNextFrameLeavesTheFrameDrawn)
{
    const auto context = makeContext(kFrame);
    auto shown = makeRenderer(crossfadeXml(), context);
    auto next = makeRenderer(kenBurnsXml(), context);
    ASSERT_TRUE(shown && next);
    shown->setValue(solid(kFrame, QColor(0, 160, 0)), QStringLiteral("Image0"));
    next->setValue(solid(kFrame, QColor(160, 0, 0)), QStringLiteral("Image0"));
    ASSERT_TRUE(shown->renderAtTime(0));
    ASSERT_TRUE(next->prepareToRender());
    // Read after the preparation and before the second renderer draws, so red here would mean that
    // prepareToRender() painted into the shared drawable.
    EXPECT_TRUE(near(pixelAt(shown->snapshotImage(), 30, 20), QColor(0, 160, 0))) << "the warm-up drew elsewhere";
    ASSERT_TRUE(next->renderAtTime(0));
    EXPECT_TRUE(near(pixelAt(next->snapshotImage(), 30, 20), QColor(160, 0, 0)));
}
