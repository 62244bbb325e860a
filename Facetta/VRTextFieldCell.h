#pragma once
// A text cell of the skinned tables: its text is laid out in a frame one point larger on every
// side than the cell's, and a selected cell is highlighted in the skin's dark grey.

#include <QColor>
#include <QRectF>
#include <QStyledItemDelegate>

class VRTextFieldCell : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The frame the interior is drawn into.
    static QRectF interiorFrame(const QRectF& cellFrame);
    // The same colour whatever the frame and view.
    static QColor highlightColor();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
