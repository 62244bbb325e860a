#pragma once
// The program's look of the media browser: colours from the property list
// "FolistraPropertyList" (texts "r:g:b:a", a missing colour reads white), the icon titles'
// colours, the scrollers' images, the divider, the segmented control's segments and the
// centred title of the tool-bar buttons. Rules are pure; `BrowserStyle` applies them.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

class QSplitter;
class QWidget;
class VRImageBrowserView;

namespace BrowserStyle {

// The browser's property list of the program's resources; empty when it cannot be read.
QVariantMap folistraPropertyList();
QColor colorOf(const QVariantMap& list, const QString& key);
std::optional<QColor> optionalColorOf(const QVariantMap& list, const QString& key);

// An icon title's colour: black for a selected icon while the application is inactive; while
// active "ImageBrowserCellSelectTextColor" (else "ImageBrowserCellTextColor") for a selected
// icon of a grid without the keyboard focus; "ImageBrowserCellTextColor" otherwise.
QColor cellTextColor(const QVariantMap& list, bool appInActive, bool selected, bool browserFocused);

// Scroller images: a vertical scroller's slot and knob; a horizontal one's by its height
// (exactly 11 points the plain images, any other the "15" ones).
QString horizontalSlotImage(double height);
QString horizontalKnobImage(double knobHeight);
// A vertical knob's sideways offset in its slot.
double verticalKnobOffset(double slotWidth, double knobWidth);
// Small control size for knobs at most 11 points wide.
bool smallScroller(double knobWidth);

// How the divider is drawn.
enum class Divider { Image, Colour, Platform };
Divider dividerKind(bool hasImage, bool hasColour);
// The rectangle the divider colour fills: grown to (x - 2, y - 2, width + 2, height + 4).
QRectF dividerColourRect(const QRectF& divider);

// Segment i of a segmented control: (i x w, 0, w, height), w = width / count.
QRectF segmentRect(double width, double height, int count, int index);
double segmentOpacity(bool selected);
// A fill of (0, 1, width, height - 2) in black under the segments.
QRectF segmentedBackgroundRect(double width, double height);

// The tool-bar button's title (y-up): horizontally centred, in the upper half.
QRectF buttonTitleRect(const QRectF& frame, QSizeF title);

// The header of the source list: "Folistra_Category_Background.png" as a three-part image and
// the localised "Lan_Categories" at (41, 7, 72, 20), 12 points, with a shadow, in the list's
// "TopViewTitleColor" and "TopViewTitleShadowColor".
QWidget* makeLibraryTopView(const QVariantMap& list);

// Applies the skinned scrollers and the divider.
void styleScrollers(VRImageBrowserView* browser);
void styleDivider(QSplitter* splitter);
// Draws `image` as a three-part image over the bar, under its controls.
void styleBarBackground(QWidget* bar, const QImage& image);

} // namespace BrowserStyle
