#pragma once
// A cell of the image browser: where its picture, title and selection go (pure rules, y-up, in
// the cell frame's own coordinates) and how it is drawn: the selection and background layers,
// the picture, and the title in the normal or highlighted attributes.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStyledItemDelegate>

#include <optional>

class VRImageBrowserView;

namespace BrowserCellGeometry {
// The cell less a 15-point strip along its bottom, where the title goes.
QRectF imageContainerFrame(const QRectF& cellFrame);
// The picture aspect-fitted into the container inset by 8 points: centred horizontally when the
// container is relatively wider, else flush with its top (centred vertically for a picture
// taller than wide with thumbnail type 1); origin rounded down and size up to whole points.
QRectF imageFrame(const QRectF& cellFrame, QSizeF picture, int thumbnailType);
// The box the picture is read for: the container inset by 8, in whole points.
QSize imageBox(QSizeF cellSize);
// The title's frame from the base one (the text's box along the cell's bottom): moved 3 points
// up and kept 7 points inside the cell's left and right edges.
QRectF titleFrame(const QRectF& baseTitleFrame, const QRectF& cellFrame);
// The cell outset by 5 points.
QRectF selectionFrame(const QRectF& cellFrame);
} // namespace BrowserCellGeometry

// Title attributes: a paragraph that truncates its tail, an alignment, a font and a colour.
struct BrowserTitleAttributes {
    std::optional<QColor> color;
    std::optional<QFont> font;
    Qt::Alignment alignment = Qt::AlignHCenter;
};
// The system's alignments 0 (left), 1 (right) and 2 (centre); any other value keeps the centre.
BrowserTitleAttributes titleDictionaryWithColor(std::optional<QColor> color, std::optional<QFont> font,
                                                int textAlignment);

class VRImageBrowserCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VRImageBrowserCell(VRImageBrowserView* browserview);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The picture's frame for a cell at `cellRect` (the view's y-down coordinates); a square
    // one's while the picture is not read yet.
    QRectF imageRectInView(const QRect& cellRect, const QModelIndex& index) const;

private:
    VRImageBrowserView* browserview_;
};
