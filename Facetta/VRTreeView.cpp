/*
 * Sets up a tree view whose rows are painted and measured by a private item delegate. For each
 * request the delegate builds a temporary cell from the row's decoration and asks it for the icon
 * and text areas, so no per-row state is kept. The view itself sets its defaults, puts the
 * background picture in its palette and gives focus up again when it receives it.
 */
#include "VRTreeView.h"

#include "VRNodeTextCell.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// Brings the three decoration types to one QImage; a row with no decoration, or with another type
// such as a colour, gives a null image.
QImage decorationImage(const QModelIndex& index)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.typeId() == QMetaType::QImage)
        return decoration.value<QImage>();
    if (decoration.typeId() == QMetaType::QPixmap)
        return decoration.value<QPixmap>().toImage();
    if (decoration.typeId() == QMetaType::QIcon) {
        const QIcon icon = decoration.value<QIcon>();
        const QList<QSize> sizes = icon.availableSizes();
        // An icon that lists no sizes is rendered at 16 x 16; otherwise its first listed size is
        // used.
        return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()).toImage();
    }
    return {};
}

// Rows drawn by the node text cell: the icon in its slice, then the base drawing of the text.
class NodeTextCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const VRNodeTextCell cell = cellFor(index);
        const QRectF frame = option.rect;
        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        // The panel is painted while text.rect still covers the whole row, so the selection
        // reaches under the icon too. The rectangle is narrowed to the text only afterwards.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &text, painter, option.widget);
        const QVariant background = index.data(Qt::BackgroundRole);
        // Without a background brush the cell is given an invalid QColor.
        cell.drawIcon(*painter, frame, background.canConvert<QBrush>() ? background.value<QBrush>().color() : QColor());
        text.rect = cell.textFrame(frame).toAlignedRect();
        drawText(painter, text);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        // The bare text gets 4 extra units each way before the cell turns it into its own size.
        // The width is later rounded up so that a fractional part is not lost.
        const QSize base(text.fontMetrics.horizontalAdvance(text.text) + 4, text.fontMetrics.height() + 4);
        const QSizeF size = cellFor(index).cellSize(QSizeF(base));
        return QSize(static_cast<int>(std::ceil(size.width())), std::max(base.height(), decorationImage(index).height()));
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyleOptionViewItem text = option;
        text.rect = cellFor(index).textFrame(option.rect).toAlignedRect();
        QStyledItemDelegate::updateEditorGeometry(editor, text, index);
    }

private:
    static VRNodeTextCell cellFor(const QModelIndex& index)
    {
        VRNodeTextCell cell;
        cell.setImages(decorationImage(index));
        return cell;
    }

    static void drawText(QPainter* painter, const QStyleOptionViewItem& option)
    {
        // The view uses one painter for many rows, so the font and pen set here must not leak into
        // the next one.
        painter->save();
        painter->setFont(option.font);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Eliding uses the same width as the drawing rectangle, so text too long for it ends in an
        // ellipsis.
        painter->drawText(option.rect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(option.text, Qt::ElideRight, option.rect.width()));
        painter->restore();
    }
};

} // namespace

VRTreeView::VRTreeView(QWidget* parent)
    : QTreeView(parent)
{
    // Keeps Tab and clicks from giving focus; an explicit setFocus() is dealt with in
    // focusInEvent().
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setHeaderHidden(true);
    // setItemDelegate() does not take ownership; the parent passed here is what deletes the
    // delegate.
    setItemDelegate(new NodeTextCellDelegate(this));
}

void VRTreeView::setBackgroundWithImage(const QImage& image)
{
    backgroundImage_ = image;
    QPalette palette = this->palette();
    // The viewport is filled with the palette's Base brush, so the picture has to go into that
    // role.
    palette.setBrush(QPalette::Base, QBrush(image));
    setPalette(palette);
    viewport()->update();
}

void VRTreeView::focusInEvent(QFocusEvent* event)
{
    // Never the keyboard's target, even when focus is handed over explicitly.
    QTreeView::focusInEvent(event);
    clearFocus();
}
