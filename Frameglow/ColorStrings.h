#pragma once
// Colours as colon-separated texts, as the property lists of the timeline and the media browser
// and the application's settings hold them: red, green, blue and alpha joined by ':'. A text
// without exactly four parts reads white; a part that is not a number reads 0.

#include <QColor>
#include <QString>

// Red, green and blue 0-255, alpha 0..1.
QColor colorFromRGBAIntegerString(const QString& text);
// All four 0..1.
QColor colorFromRGBAFloatString(const QString& text);
// Red, green and blue times 255 and alpha as it is, each "%f".
QString rgbaIntergerStringFromColor(const QColor& color);
// The four components 0..1, each "%f".
QString rgbaFloatStringFromColor(const QColor& color);
