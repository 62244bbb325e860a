/*
 * Lays out, paints and hit-tests a vertical list of titles in y-up coordinates. The static helpers
 * turn measured titles into a list size and convert between heights and rows, so the mouse
 * handlers and the highlight share one geometry. A move stores the hovered row in indexMouseOn_
 * and asks for a repaint, while a press converts its row to a title index for the delegate.
 * Painting goes from background to highlight to titles, each layer covering the one before.
 */
#include "TLPopupMenuView.h"

#include "KDCustomView.h"
#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TLPopupMenuView::TLPopupMenuView(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and hovering would highlight
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Titles of 40 x 16 and 60 x 18 give 60 + 25 = 85 by 2 * 18 + 10 = 46. No titles give 25 x 10.
QSizeF TLPopupMenuView::listSize(const std::vector<QSizeF>& titleSizes)
{
    float widest = 0;
    float highest = 0;
    for (const QSizeF& size : titleSizes) {
        widest = std::max(widest, static_cast<float>(size.width()));
        highest = std::max(highest, static_cast<float>(size.height()));
    }
    return QSizeF(widest + 25, highest * static_cast<float>(titleSizes.size()) + 2 * kMargin);
}

std::int32_t TLPopupMenuView::rowAt(double y, double listHeight, std::int64_t count)
{
    // Testing count first keeps the division below from dividing by zero, and excluding the upper
    // edge keeps y = listHeight - kMargin from yielding row `count`. With height 46 and two rows
    // each row is 18 high: y = 30 gives 25 / 18, row 1, and y = 41 gives -1.
    if (count <= 0 || y < kMargin || y >= listHeight - kMargin)
        return -1;
    const double rowHeight = (listHeight - 2 * kMargin) / static_cast<double>(count);
    return static_cast<std::int32_t>((y - kMargin) / rowHeight);
}

QRectF TLPopupMenuView::rowRect(std::int32_t row, const QRectF& bounds, std::int64_t count)
{
    const double rowHeight = (bounds.height() - 2 * kMargin) / static_cast<double>(count);
    // Only the x of bounds shifts the result. The y counts from 0, so bounds must start at height
    // 0, and count must not be zero.
    return QRectF(bounds.x(), kMargin + row * rowHeight, bounds.width(), rowHeight);
}

void TLPopupMenuView::mouseMoveEvent(QMouseEvent* event)
{
    const std::int32_t row = rowAt(yUp(event->position()), height(), menuTitles_.size());
    // Moving into a margin gives -1, which also counts as a change and clears the highlight.
    if (row != indexMouseOn_) {
        indexMouseOn_ = row;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TLPopupMenuView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const std::int32_t row = rowAt(yUp(event->position()), height(), menuTitles_.size());
    if (row < 0)
        return;
    // Flips the bottom-up row into a top-down index: with three titles, row 0 is index 2.
    if (delegate_)
        delegate_->popupMenuViewItemDidSelected(this, menuTitles_.size() - 1 - row);
}

void TLPopupMenuView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (delegate_)
        delegate_->popupMenuViewWillDisappear(this);
}

void TLPopupMenuView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    const QRectF bounds(0, 0, width(), height());
    const std::optional<QImage> background = datasource_ ? datasource_->backgroundForPopupMenu() : std::nullopt;
    if (background)
        KDCustomView::drawImageAtViewFrame(yUp, *background, bounds);
    else
        painter.fillRect(event->rect(), QColor(128, 128, 128));
    if (indexMouseOn_ != -1 && !menuTitles_.isEmpty()) {
        const QRectF row = rowRect(indexMouseOn_, bounds, menuTitles_.size());
        const std::optional<QColor> selected =
            datasource_ ? datasource_->colorForPopupMenuSelectedItem(this) : std::nullopt;
        if (selected) {
            painter.save();
            QPainterPath rounded;
            rounded.addRoundedRect(row.adjusted(2.5, 0, -2.5, 0), 3, 3);
            yUp.fillPath(rounded, *selected);
            painter.restore();
        } else {
            yUp.fillRect(row, palette().color(QPalette::Highlight));
        }
    }
    // The title colour and font have no defaults, so without a data source the titles are left
    // out.
    if (!datasource_)
        return;
    const QColor color = datasource_->colorForPopupMenuTitle(this);
    const QFont font = datasource_->fontForPopupMenuTitle(this);
    const QFontMetricsF metrics(font);
    // Titles are stacked by their own heights, not through rowRect. In a view 46 high with two
    // titles of 18, the first starts at 41 - 18 = 23, just where row 1 begins.
    double y = height() - kMargin;
    for (const QString& title : menuTitles_) {
        const double titleHeight = metrics.size(Qt::TextSingleLine, title).height();
        y -= titleHeight;
        yUp.drawText(QRectF(12.5, y, width(), titleHeight), title, font, color, QColor(),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
    }
}
