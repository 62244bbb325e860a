#pragma once
// The title editor's rules, free of widgets: where a point of the editor lies in the picture,
// the box in which a press grabs the title, the text fields' layout for a title's line count,
// the font picker's rows and starting values, and colours between the model and Qt.
//
// Points here are y-up, in the coordinates of the view they belong to (origin bottom left).

#include <ColorText.h>
#include <Composition.h>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace TitleEditRules {

// ---- positions ----
// A point of a view of size `frame` normalised to -1..+1 on both axes, 0 at the centre and y
// upward. The frame's origin is not used.
QPointF convertToTitlePosition(QPointF point, QSizeF frame);
// Title positions are what the title templates take: y-up fractions 0..1 of the picture, 0.5
// at the centre. These turn a normalised point into a title position and back.
QPointF titlePositionFromNormalised(QPointF normalised);
QPointF normalisedFromTitlePosition(QPointF titlePosition);
// A pointer kept inside the view, so that a title is never dragged off the picture.
QPointF clampToFrame(QPointF point, QSizeF frame);

// Half the grab box's width and height, in normalised units.
inline constexpr double kGrabHalfWidth = 0.3;
inline constexpr double kGrabHalfHeight = 0.08;
// Whether a press at `point` of a view of size `frame` lies on the title at the normalised
// `titlePosition` (bounds included).
bool canDragTitle(QPointF point, QSizeF frame, QPointF titlePosition);

// ---- text fields ----
// Where the two text fields and the background view above them lie in the editor window
// (y-up), and which fields show.
struct FieldLayout {
    QRectF field1;
    QRectF field2;
    QRectF subTitleView;
    bool field1Shown = true;
    bool field2Shown = true;
};
// The layout for a title of `lineCount` lines in a window `windowHeight` high, starting from
// the window's layout as loaded: two lines stack field 1 over field 2 at the bottom, one line
// shows field 1 alone at the bottom; any other count keeps the loaded layout.
FieldLayout fieldLayoutForLines(qint64 lineCount, const FieldLayout& loaded, double windowHeight);

// How many lines a title must have before the line at `index` can be written: the line itself
// must exist, so a title with fewer lines is first given empty lines up to it.
qint64 linesNeededToWrite(qint64 index);

// ---- font picker ----
inline constexpr int kSmallestFontSize = 1;
inline constexpr int kLargestFontSize = 72;
// The sizes the picker lists: 1 to 72.
QList<int> fontSizes();
// The size row of a size; row 0 (size 1) for a size the list does not hold.
int fontSizeRow(quint64 size);
// The family row of a family; row 0 for a family the list does not hold.
int fontFamilyRow(const QStringList& families, const QString& family);
// A size given as a number cut to a whole one; 0 for what is no positive finite number.
quint64 wholeFontSize(double size);

// What the picker starts from: the title's font, where it has one, else the model's default.
struct FontChoice {
    QString name;
    quint64 size = 0;
    mv::Rgba colour;
};
FontChoice pickerStart(const QString& titleName, quint64 titleSize, const std::optional<mv::Rgba>& titleColour,
    const std::optional<QString>& defaultName, double defaultSize, const mv::Rgba& defaultColour);

// Whether a title template lets the user choose the font: it takes at least one of the font
// name, size and colour inputs. A missing template takes none.
bool offersFontChoice(const mv::Composition* composition);

// ---- colours ----
QColor colorFromRgba(const mv::Rgba& colour);
mv::Rgba rgbaFromColor(const QColor& colour);

// ---- the font button ----
// Where the button's title is drawn in bounds of size `bounds` (y-up).
QRectF fontButtonLabelRect(QSizeF bounds);

} // namespace TitleEditRules
