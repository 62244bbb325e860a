// Reading composition files: what is declared, and what the loader refuses.
#include "CompositionFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mv;
using namespace mv::test;

// Declares one input of each type used here and two layers, then checks what the loader kept of
// them.
TEST(Composition, ReadsInputsDefaultsAndLayers)
{
    // ClearFrame is false, the opposite of the helper's default, so the check on clearsFrame()
    // shows that the key was really read.
    const QByteArray xml = compositionXml(
        input("Image0", "image") + input("Percent", "number", "<integer>1</integer>")
            + input("Playing", "boolean", "<true/>") + input("Title_1", "string", "<string>Hello</string>")
            + input("FontColor", "colour", "<array><real>1</real><real>0</real><real>0</real></array>"),
        shaderLayer("void main() { fragColor = Image0_fit(uv); }", "replace")
            + "<dict><key>Type</key><string>text</string><key>Text</key><string>Title_1</string>"
              "<key>Color</key><string>FontColor</string><key>SizeScale</key><real>0.01</real></dict>",
        false);
    // parse() returns null on failure, so the pointer is checked before it is used.
    auto composition = parse(xml);
    ASSERT_TRUE(composition);
    EXPECT_FALSE(composition->clearsFrame());
    // The keys must come back in the order they were declared, not sorted.
    EXPECT_EQ(composition->inputKeys(), QStringList({"Image0", "Percent", "Playing", "Title_1", "FontColor"}));
    // An input without a Default holds an invalid QVariant, which keeps "not given" apart from a
    // value such as 0 or an empty string.
    EXPECT_FALSE(composition->input(QStringLiteral("Image0"))->defaultValue.isValid());
    // Written as <integer> in the file, but a number input takes it as the floating-point value
    // 1.0.
    EXPECT_EQ(composition->input(QStringLiteral("Percent"))->defaultValue, QVariant(1.0));
    EXPECT_EQ(composition->input(QStringLiteral("Playing"))->defaultValue, QVariant(true));
    EXPECT_EQ(composition->input(QStringLiteral("Title_1"))->defaultValue, QVariant(QStringLiteral("Hello")));
    // Three components from 0 to 1 make a colour; as no alpha is given, it has to be opaque to
    // equal Qt::red.
    EXPECT_EQ(composition->input(QStringLiteral("FontColor"))->defaultValue.value<QColor>(), QColor(Qt::red));
    // The count is checked with ASSERT because the lines below index both layers.
    ASSERT_EQ(composition->layers().size(), 2u);
    EXPECT_EQ(composition->layers()[0].blend, LayerBlend::Replace);
    EXPECT_EQ(composition->layers()[1].kind, LayerKind::Text);
    // The layer keeps the name of the input it is bound to, not that input's default, "Hello".
    EXPECT_EQ(composition->layers()[1].textInput, QStringLiteral("Title_1"));
    EXPECT_EQ(composition->layers()[1].sizeScale, 0.01);
}

TEST(Composition, RefusesBrokenFilesWithAMessage)
{
    // A plain, complete program, so that cases about inputs or blending do not fail because of
    // their shader.
    const QString glsl = QStringLiteral("void main() { fragColor = vec4(1); }");
    // Each case pairs one fault with part of the message expected for it. The "no layers" case has
    // a Layers array that is present but empty. The empty corner program is written as a space,
    // because shaderLayer() would leave the key out for an empty string.
    const struct {
        const char* what;
        QByteArray xml;
        // Only a fragment of the message, so the rest of the wording can change without breaking
        // the test.
        const char* message;
    } cases[] = {
        {"not a property list", "<html>no</html>", "Cannot load composition"},
        {"not a dictionary", "<plist version=\"1.0\"><array/></plist>", "not a dictionary"},
        {"no layers", compositionXml({}, {}), "Layers must be a non-empty array"},
        {"unknown input type", compositionXml(input("A", "matrix"), shaderLayer(glsl)), "unknown Type"},
        {"input name that is no identifier", compositionXml(input("1; discard", "number"), shaderLayer(glsl)),
         "no usable Name"},
        {"input name the preamble uses", compositionXml(input("time", "number"), shaderLayer(glsl)), "no usable Name"},
        {"input name a layer's picture uses", compositionXml(input("Layer_bounds", "number"), shaderLayer(glsl)),
         "no usable Name"},
        {"duplicate input", compositionXml(input("A", "number") + input("A", "number"), shaderLayer(glsl)), "clashes"},
        {"default of the wrong type", compositionXml(input("A", "number", "<string>x</string>"), shaderLayer(glsl)),
         "wrong type"},
        {"image default", compositionXml(input("A", "image", "<string>x.png</string>"), shaderLayer(glsl)),
         "cannot have a Default"},
        {"shader without program",
         compositionXml({}, "<dict><key>Type</key><string>shader</string></dict>"), "needs a Fragment"},
        {"empty corner program", compositionXml({}, shaderLayer(glsl, "over", " ")), "Vertex must be GLSL text"},
        {"unknown layer type", compositionXml({}, "<dict><key>Type</key><string>plugin</string></dict>"),
         "unknown Type"},
        {"unknown blending", compositionXml({}, shaderLayer(glsl, "multiply")), "unknown Blend"},
        {"text bound to a missing input",
         compositionXml({}, "<dict><key>Type</key><string>text</string><key>Text</key><string>T</string></dict>"),
         "names no declared input"},
        {"text bound to an input of another type",
         compositionXml(input("T", "number"),
                        "<dict><key>Type</key><string>text</string><key>Text</key><string>T</string></dict>"),
         "of another type"},
        {"patch without name", compositionXml({}, "<dict><key>Type</key><string>patch</string></dict>"),
         "needs a Patch name"},
        {"title-safe flag that is no boolean",
         compositionXml(input("T", "string"),
                        "<dict><key>Type</key><string>text</string><key>Text</key><string>T</string>"
                        "<key>TitleSafe</key><string>yes</string></dict>"),
         "TitleSafe must be a boolean"},
        {"text width of no size",
         compositionXml(input("T", "string"),
                        "<dict><key>Type</key><string>text</string><key>Text</key><string>T</string>"
                        "<key>MaxWidth</key><real>0</real></dict>"),
         "MaxWidth must be a positive number"},
    };
    for (const auto& c : cases) {
        Result<std::shared_ptr<const Composition>> composition = Composition::fromData(c.xml, QStringLiteral("Broken"));
        // A file that loads has no error to look at, so the test stops here and names the case.
        ASSERT_FALSE(composition.ok()) << c.what;
        // Checking the text as well as the failure makes sure that the file was refused for the
        // intended reason and not for some other fault in its XML.
        EXPECT_TRUE(composition.error().contains(QString::fromLatin1(c.message)))
            << c.what << ": " << composition.error().toStdString();
    }
}

TEST(Composition, LoadsFromAFileAndRefusesAMissingOne)
{
    // Removes itself and the file in it when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Fade.qtz"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(compositionXml(input("Percent", "number"), shaderLayer("void main() { fragColor = vec4(Percent); }")));
    // Closing writes out what QFile still holds in its buffer; without it load() could find an
    // empty or cut-off file.
    file.close();

    Result<std::shared_ptr<const Composition>> loaded = Composition::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    // The name comes from the file name without its extension: Fade.qtz gives "Fade". With
    // fromData() the caller passes a name instead.
    EXPECT_EQ(loaded.value()->name(), QStringLiteral("Fade"));

    // The folder exists but this file was never written in it, so only the file itself is missing.
    Result<std::shared_ptr<const Composition>> missing = Composition::load(folder.filePath(QStringLiteral("None.qtz")));
    ASSERT_FALSE(missing.ok());
    // The message has to name the file, so that a reader can tell which composition was not found.
    EXPECT_TRUE(missing.error().contains(QStringLiteral("None.qtz")));
}
