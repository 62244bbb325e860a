#pragma once
// Small compositions written for the tests, and helpers to render them off screen.

#include "Composition.h"
#include "CompositionRenderer.h"
#include "GLContext.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

namespace mv::test {

// A composition file with the given <dict> entries of its Inputs array and Layers array.
QByteArray compositionXml(const QString& inputs, const QString& layers, bool clearFrame = true);
// A shader layer entry with that GLSL and blending; `vertex`, when given, is its program run at
// the picture's corners.
QString shaderLayer(const QString& glsl, const QString& blend = QStringLiteral("over"), const QString& vertex = {});
QString input(const QString& name, const QString& type, const QString& defaultXml = {});

std::shared_ptr<const Composition> parse(const QByteArray& xml);
std::shared_ptr<GLContext> makeContext(QSize size);
std::shared_ptr<CompositionRenderer> makeRenderer(const QByteArray& xml, std::shared_ptr<GLContext> context);

// A picture of four coloured quadrants: red top left, green top right, blue bottom left,
// white bottom right.
QImage fourColourPhoto(QSize size);
QImage solid(QSize size, QColor color);

// The pixel at (x, y) of a read-back frame, from its bytes (B, G, R, A).
QColor pixelAt(const QImage& frame, int x, int y);
// Whether two colours are within `tolerance` per channel.
bool near(QColor a, QColor b, int tolerance = 3);

} // namespace mv::test
