/*
 * Builds composition files as XML text and takes them through the steps to a renderer. input() and
 * shaderLayer() make array entries, compositionXml() wraps them, parse() loads the result and
 * makeRenderer() joins it to a context from makeContext(). A step that fails records a test
 * failure with the loader's message and returns null, so callers must check the pointer. The
 * remaining helpers make pictures and compare colours.
 */
#include "CompositionFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace mv::test {

QByteArray compositionXml(const QString& inputs, const QString& layers, bool clearFrame)
{
    // The three values go into one arg() call, which replaces them in a single pass. With chained
    // calls, a %1 or %2 inside a layer's text would be taken for a placeholder.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ClearFrame</key><%1/>
<key>Inputs</key><array>%2</array>
<key>Layers</key><array>%3</array>
</dict></plist>)")
        .arg(clearFrame ? QStringLiteral("true") : QStringLiteral("false"), inputs, layers)
        .toUtf8();
}

QString shaderLayer(const QString& glsl, const QString& blend, const QString& vertex)
{
    // The ampersand has to be replaced first, or the one in a new &lt; would be escaped again. "a
    // < b && c" becomes "a &lt; b &amp;&amp; c".
    const auto escape = [](QString text) {
        return text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    };
    // An empty program leaves the Vertex key out altogether, while a single space still writes it.
    const QString corners
        = vertex.isEmpty() ? QString() : QStringLiteral("<key>Vertex</key><string>%1</string>").arg(escape(vertex));
    return QStringLiteral("<dict><key>Type</key><string>shader</string><key>Blend</key><string>%1</string>"
                          "<key>Fragment</key><string>%2</string>%3</dict>")
        .arg(blend, escape(glsl), corners);
}

// Nothing is escaped here: defaultXml is a complete element such as <real>1</real>, and without it
// the entry has no Default key.
QString input(const QString& name, const QString& type, const QString& defaultXml)
{
    QString entry = QStringLiteral("<dict><key>Name</key><string>%1</string><key>Type</key><string>%2</string>")
                        .arg(name, type);
    if (!defaultXml.isEmpty())
        entry += QStringLiteral("<key>Default</key>") + defaultXml;
    return entry + QStringLiteral("</dict>");
}

std::shared_ptr<const Composition> parse(const QByteArray& xml)
{
    Result<std::shared_ptr<const Composition>> composition = Composition::fromData(xml, QStringLiteral("Test"));
    EXPECT_TRUE(composition.ok()) << composition.error().toStdString();
    return composition ? composition.value() : nullptr;
}

std::shared_ptr<GLContext> makeContext(QSize size)
{
    Result<std::shared_ptr<GLContext>> context = GLContext::create(size);
    EXPECT_TRUE(context.ok()) << context.error().toStdString();
    return context ? context.value() : nullptr;
}

std::shared_ptr<CompositionRenderer> makeRenderer(const QByteArray& xml, std::shared_ptr<GLContext> context)
{
    auto composition = parse(xml);
    // No new failure is recorded here for a missing composition, as parse() has already reported
    // it.
    if (!composition || !context)
        return nullptr;
    Result<std::shared_ptr<CompositionRenderer>> renderer = CompositionRenderer::create(composition, context);
    EXPECT_TRUE(renderer.ok()) << renderer.error().toStdString();
    return renderer ? renderer.value() : nullptr;
}

QImage fourColourPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    // With an odd size the right and bottom parts take the extra pixel: a width of 5 is split into
    // 2 and 3.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return photo;
}

QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QColor pixelAt(const QImage& frame, int x, int y)
{
    // Reads memory directly, so the frame must have 4 bytes a pixel and (x, y) must lie inside it.
    const uchar* bytes = frame.constScanLine(y) + x * 4;
    return QColor(bytes[2], bytes[1], bytes[0], bytes[3]);
}

bool near(QColor a, QColor b, int tolerance)
{
    // Alpha counts like the other channels, and a difference equal to the tolerance still passes.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace mv::test
