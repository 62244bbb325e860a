/*
 * Lays out and paints one cell of the picture grid. The geometry functions work in y-up
 * coordinates, and inView turns their results into the view's y-down ones just before drawing.
 * Painting and imageRectInView share imageFrame, so the frame handed to a hover preview matches
 * the picture on screen once it is cached. Colours, style mask, title attributes, thumbnail type
 * and loader are read from the browser view at each paint rather than kept here. A cell whose
 * picture is not cached yet is painted without picture or background layer, and a later repaint
 * completes it.
 */
#include "VRImageBrowserCell.h"

#include "BrowserThumbnail.h"
#include "BrowserThumbnailLoader.h"
#include "RoundedRect.h"
#include "VRImageBrowserView.h"
#include "YUpPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace BrowserCellGeometry {

// In y-up space the strip comes off the low end, so y rises by 15 while the upper edge stays put:
// a 120 by 120 cell at the origin gives y 15 and height 105.
QRectF imageContainerFrame(const QRectF& cellFrame)
{
    return {cellFrame.x(), cellFrame.y() + 15, cellFrame.width(), cellFrame.height() - 15};
}

QRectF imageFrame(const QRectF& cellFrame, QSizeF picture, int thumbnailType)
{
    const QRectF box = imageContainerFrame(cellFrame).adjusted(8, 8, -8, -8);
    // An empty picture, or a cell too small for the insets, gets a null frame; this also keeps
    // zero heights out of the divisions below.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    QRectF frame;
    // Height is the limit here. A 120 by 120 cell has a box of 104 by 89 at (8, 23); a 100 by 200
    // picture becomes 44.5 wide at x 37.75, rounded to x 37 and width 45.
    if (box.width() / box.height() > picture.width() / picture.height()) {
        const double w = box.height() * picture.width() / picture.height();
        frame = QRectF(box.x() + (box.width() - w) / 2, box.y(), w, box.height());
    } else {
        const double h = box.width() * picture.height() / picture.width();
        // Width is the limit here, and the larger y is the upper edge: in that same box a 200 by
        // 100 picture is 52 high at y 60, touching the top at 112. Centring needs a tall picture
        // in a still narrower box: in a 60 by 200 cell a 100 by 200 picture sits at y 63 when
        // centred, at 104 otherwise.
        const bool centred = thumbnailType == BrowserThumbnail::kWholePicture && picture.height() > picture.width();
        const double y = centred ? box.y() + (box.height() - h) / 2 : box.y() + box.height() - h;
        frame = QRectF(box.x(), y, box.width(), h);
    }
    return {std::floor(frame.x()), std::floor(frame.y()), std::ceil(frame.width()), std::ceil(frame.height())};
}

QSize imageBox(QSizeF cellSize)
{
    const QRectF box = imageContainerFrame(QRectF(QPointF(0, 0), cellSize)).adjusted(8, 8, -8, -8);
    // A cell under 16 points wide would give a negative width after the insets, hence the clamp to
    // 0.
    return {std::max(0, int(std::ceil(box.width()))), std::max(0, int(std::ceil(box.height())))};
}

QRectF titleFrame(const QRectF& baseTitleFrame, const QRectF& cellFrame)
{
    QRectF frame = baseTitleFrame;
    frame.moveTop(cellFrame.y() + 3);
    const double left = cellFrame.x() + 7;
    // A wide text is cut to the inset width, not just shifted: in a 120-point cell a frame 110
    // wide at x 5 becomes 7 to 113, while one 100 wide at x 10 is left as it is.
    if (frame.x() < left) {
        frame.setLeft(left);
        frame.setRight(cellFrame.right() - 7);
    }
    return frame;
}

QRectF selectionFrame(const QRectF& cellFrame)
{
    return cellFrame.adjusted(-5, -5, 5, 5);
}

} // namespace BrowserCellGeometry

BrowserTitleAttributes titleDictionaryWithColor(std::optional<QColor> color, std::optional<QFont> font,
                                                int textAlignment)
{
    BrowserTitleAttributes attributes;
    attributes.color = color;
    attributes.font = font;
    if (textAlignment == 0)
        attributes.alignment = Qt::AlignLeft;
    else if (textAlignment == 1)
        attributes.alignment = Qt::AlignRight;
    return attributes;
}

namespace G = BrowserCellGeometry;

// The view is also the QObject parent, so it deletes the delegate and the back pointer stays valid
// for the delegate's life.
VRImageBrowserCell::VRImageBrowserCell(VRImageBrowserView* browserview)
    : QStyledItemDelegate(browserview)
    , browserview_(browserview)
{
}

QSize VRImageBrowserCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return browserview_->cellSize();
}

namespace {

// A y-up rectangle of a cell's own space placed in the view.
QRectF inView(const QRectF& yUp, const QRect& cellRect)
{
    return YUpPainter::flipped(yUp, cellRect.height()).translated(cellRect.topLeft());
}

void drawRoundedLayer(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
                      double borderWidth)
{
    QPainterPath path;
    addRoundedRectToPath(path, rect, 8, 8);
    painter.fillPath(path, fill);
    QPen pen(border, borderWidth);
    painter.strokePath(path, pen);
}

} // namespace

QRectF VRImageBrowserCell::imageRectInView(const QRect& cellRect, const QModelIndex& index) const
{
    const QString path = index.data(VRImageBrowserView::kPathRole).toString();
    const QImage picture = browserview_->loader().cached(path);
    const QRectF local(QPointF(0, 0), QSizeF(cellRect.size()));
    // Until the picture is read, the frame a square one would take.
    const QSizeF size = picture.isNull() ? QSizeF(G::imageBox(local.size())).expandedTo(QSizeF(1, 1)) : QSizeF(picture.size());
    // The shorter side of the box makes the square: 104 by 89 gives 89 by 89. Only the cache is
    // consulted, so asking for a frame starts no read.
    const QSizeF shown = picture.isNull() ? QSizeF(std::min(size.width(), size.height()), std::min(size.width(), size.height())) : size;
    return inView(G::imageFrame(local, shown, browserview_->currentThumbnailType()), cellRect);
}

void VRImageBrowserCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cellRect = option.rect;
    const QRectF local(QPointF(0, 0), QSizeF(cellRect.size()));
    const QString path = index.data(VRImageBrowserView::kPathRole).toString();
    BrowserThumbnailLoader& loader = browserview_->loader();
    // Sampled once, before the picture is fetched, so that background and picture appear in the
    // same paint. A cached but null picture still gets its background layer.
    const bool ready = loader.isCached(path);
    const QImage picture = ready ? loader.cached(path) : loader.thumbnail(path);
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected && browserview_->bDrawSelectCellBackground()) {
        // Painted first, so that the background layer and the picture cover its middle; it reaches
        // 5 points beyond the cell.
        drawRoundedLayer(*painter, inView(G::selectionFrame(local), cellRect),
                         browserview_->cellSelectedBGColor().value_or(QColor::fromRgbF(1.0f, 0.0f, 0.5f, 0.3f)),
                         browserview_->cellSelectedBGBorderColor().value_or(QColor::fromRgbF(1.0f, 0.0f, 0.5f, 1.0f)),
                         3);
    }
    if (ready && browserview_->bDrawCellBackground()) {
        const QRectF layer = inView(local, cellRect);
        // The shadow falls 3 points right and 6 down.
        QPainterPath shadow;
        addRoundedRectToPath(shadow, layer.translated(3, 6), 8, 8);
        painter->fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.8f * 0.5f));
        drawRoundedLayer(*painter, layer,
                         browserview_->cellBGColor().value_or(QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1.0f)),
                         browserview_->cellBGBorderColor().value_or(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.5f)), 1);
    }
    if (ready && !picture.isNull()) {
        const QRectF frame =
            inView(G::imageFrame(local, QSizeF(picture.size()), browserview_->currentThumbnailType()), cellRect);
        const int mask = browserview_->cellStyleMask();
        if (mask & VRImageBrowserView::kCellShadowed)
            painter->fillRect(frame.translated(2, 3), QColor(0, 0, 0, 90));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(frame, picture);
        if (mask & VRImageBrowserView::kCellOutlined) {
            painter->setPen(QPen(QColor(0, 0, 0, 120), 1));
            painter->setBrush(Qt::NoBrush);
            // The half-point inset keeps the 1-point line wholly within the picture's frame.
            painter->drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    if (browserview_->cellStyleMask() & VRImageBrowserView::kCellTitled) {
        const BrowserTitleAttributes& attributes =
            selected ? browserview_->cellTitleHighlighted() : browserview_->cellTitleNormal();
        const QFont font = attributes.font.value_or(option.font);
        const QFontMetricsF metrics(font);
        const QString title = index.data(Qt::DisplayRole).toString();
        // Capping the width at the cell's keeps x from going negative. A 300-point title in a
        // 120-point cell starts as 120 wide at x 0, titleFrame narrows it to 106, and the text is
        // elided to that final width.
        const double textWidth = std::min(metrics.horizontalAdvance(title), local.width());
        double x = (local.width() - textWidth) / 2;
        if (attributes.alignment & Qt::AlignLeft)
            x = 0;
        else if (attributes.alignment & Qt::AlignRight)
            x = local.width() - textWidth;
        const QRectF frame = inView(G::titleFrame(QRectF(x, 0, textWidth, 12), local), cellRect);
        painter->setFont(font);
        painter->setPen(attributes.color.value_or(selected ? Qt::white : Qt::black));
        painter->drawText(frame, int(attributes.alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                          metrics.elidedText(title, Qt::ElideRight, frame.width()));
    }
    painter->restore();
}
