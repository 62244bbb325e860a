/*
 * Paints a name band for each visible timeline lane, level with the lane itself. No geometry is
 * stored: each paint asks headers() for the lanes' current frames and laneArea() for the clip.
 * Scrolling, and move, resize or paint events of the root view and the viewport, only request a
 * repaint. Positions are mapped through the parent widget, which must therefore be an ancestor of
 * both this widget and the scroll area.
 */
#include "TimelineLaneHeaders.h"

#include <Localization.h>
#include <TLTimeLineView.h>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QString text(const char* key, const char* fallback)
{
    // An empty localized string counts as missing, and the built-in UTF-8 text takes its place.
    const QString localized = mv::localizedString(QLatin1String(key));
    return localized.isEmpty() ? QString::fromUtf8(fallback) : localized;
}

} // namespace

TimelineLaneHeaders::TimelineLaneHeaders(TLTimeLineView& root, QScrollArea& container, QWidget* parent)
    : QWidget(parent)
    , root_(root)
    , container_(&container)
{
    // Mouse events pass through to whatever lies beneath the headers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The lanes move with the root view inside the scroll area, and take their frames as it
    // lays them out.
    root_.installEventFilter(this);
    container.viewport()->installEventFilter(this);
    connect(container.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

QString TimelineLaneHeaders::laneName(TLLaneKind kind, int64_t trackIndex)
{
    switch (kind) {
    case TLLaneKind::Video:
        return text("Lan_Lane_Video", "Video");
    case TLLaneKind::Audio:
        // Track indexes start at 0 and the names at 1, so index 0 reads "Sound 1" with the
        // fallback text.
        return text("Lan_Lane_Sound", "Sound %1").arg(trackIndex + 1);
    case TLLaneKind::Title:
        return text("Lan_Lane_Title", "Title %1").arg(trackIndex + 1);
    }
    return {};
}

QRect TimelineLaneHeaders::laneArea() const
{
    if (!container_ || !parentWidget())
        return {};
    const QWidget* viewport = container_->viewport();
    // The viewport is not an ancestor of this widget, so its origin goes up to the shared parent
    // and down again.
    const QPoint origin = mapFrom(parentWidget(), viewport->mapTo(parentWidget(), QPoint(0, 0)));
    QRect area(0, origin.y(), width(), viewport->height());
    // The ruler lies over the lanes at the top of the visible area.
    const QRectF ruler = root_.rulerView().frame();
    if (!ruler.isEmpty()) {
        // The ruler's frame is y-up, so its y is its lower edge. With a root height of 400 and y
        // 376, the ruler ends 24 pixels below the root's top, and the area starts there.
        const int rulerBottom = static_cast<int>(root_.height() - ruler.y());
        area.setTop(mapFrom(parentWidget(), root_.mapTo(parentWidget(), QPoint(0, rulerBottom))).y());
    }
    return area;
}

QList<TimelineLaneHeaders::Header> TimelineLaneHeaders::headers() const
{
    QList<Header> list;
    if (!parentWidget())
        return list;
    std::vector<TLTrackView*> lanes;
    if (TLTrackView* video = root_.videoTrackView())
        lanes.push_back(video);
    for (TLTrackView* lane : root_.audioTrackGroup())
        lanes.push_back(lane);
    for (TLTrackView* lane : root_.titleTrackGroup())
        lanes.push_back(lane);
    for (TLTrackView* lane : lanes) {
        const QRectF frame = lane->frame();
        // Lanes without height get no header.
        if (frame.height() <= 0.0)
            continue;
        // The lane's frame is y-up in the root view; its top edge is at root height - (y + h).
        const int top = static_cast<int>(root_.height() - (frame.y() + frame.height()));
        // For a root height of 400, y 300 and h 60, the top is 40 within the root view; the
        // mapping then adds the scroll position.
        const QPoint at = mapFrom(parentWidget(), root_.mapTo(parentWidget(), QPoint(0, top)));
        list.append({laneName(lane->kind(), lane->trackIndex()), lane->kind(),
                     QRect(0, at.y(), width(), static_cast<int>(frame.height())), lane->isDropTarget()});
    }
    return list;
}

void TimelineLaneHeaders::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // Bands of lanes scrolled under the ruler or out of view are cut off here, since headers()
    // lists those lanes too.
    painter.setClipRect(laneArea());
    QFont font = painter.font();
    font.setPointSizeF(8.0);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const Header& header : headers()) {
        painter.fillRect(header.rect, TLTrackView::bandColour(header.kind, header.dropTarget));
        painter.fillRect(QRect(header.rect.x(), header.rect.y(), header.rect.width(), 1), TLTrackView::bandEdgeColour());
        painter.setPen(QColor(0xb4, 0xb8, 0xc0));
        // The text keeps 4 pixels free on the left and 1 on the right, so a band 80 wide elides
        // its name at 75.
        const QRect label = header.rect.adjusted(4, 0, -1, 0);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(header.name, Qt::ElideRight, label.width()));
    }
}

bool TimelineLaneHeaders::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
        update();
        break;
    default:
        break;
    }
    // The event is only observed; the base class's answer lets it go on to the watched widget.
    return QWidget::eventFilter(watched, event);
}
