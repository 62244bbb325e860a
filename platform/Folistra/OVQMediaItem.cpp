/*
 * Formats the titles shown for media items, fills the mime data of a drag and works out which rows
 * a drag takes along. The grid's controller calls OVQDraggedRows() first, turns the rows into
 * items and hands those to OVQWriteDragItems().
 */
#include "OVQMediaItem.h"

#include <TLPasteboard.h>

#include <QMimeData>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

QString OVQItemDisplayTitle(const OVQMediaItem& item)
{
    if (item.durationUs < 0)
        return item.title;
    // Whole seconds, cut rather than rounded: 187,900,000 µs gives 187 s and "3:07". With hours
    // the minutes are padded: 3723 s gives 3723 / 60 % 60 = 2 and so "1:02:03".
    const std::int64_t seconds = item.durationUs / 1000000;
    const std::int64_t hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(hours > 0 ? QStringLiteral("%1").arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                                                         : QString::number(seconds / 60))
                                          .arg(seconds % 60, 2, 10, QChar(u'0'));
    const QString length = hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds) : minutesAndSeconds;
    return item.title + QStringLiteral("  ") + length;
}

void OVQWriteDragItems(QMimeData& pasteboard, const QList<OVQMediaItem>& items)
{
    pasteboard.clear();
    QVariantList list;
    QList<QUrl> urls;
    for (const OVQMediaItem& item : items) {
        QVariantMap entry;
        entry.insert(QStringLiteral("path"), item.path);
        if (!item.qtzType.isEmpty()) {
            entry.insert(QStringLiteral("qtztype"), item.qtzType);
            entry.insert(QStringLiteral("qtzname"), item.qtzName);
        }
        if (!item.thumbnail.isEmpty())
            entry.insert(QStringLiteral("thumbnail"), item.thumbnail);
        if (item.cameraItem)
            entry.insert(QStringLiteral("cameraitem"), true);
        list.append(entry);
        // Effects, titles and camera items stay in the item list alone, since their path is not a
        // plain file to open.
        if (item.qtzType.isEmpty() && !item.cameraItem && !item.path.isEmpty())
            urls.append(QUrl::fromLocalFile(item.path));
    }
    TLSetMediaBrowserItems(pasteboard, list);
    if (!urls.isEmpty())
        pasteboard.setUrls(urls);
}

QList<qsizetype> OVQDraggedRows(QList<qsizetype> selectedRows, qsizetype draggedRow)
{
    if (!selectedRows.contains(draggedRow))
        return {draggedRow};
    std::sort(selectedRows.begin(), selectedRows.end());
    // std::unique drops only equal neighbours, so the sort must come first: {4, 1, 4} dragged on 4
    // becomes {1, 4}.
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    return selectedRows;
}
