#pragma once
// One item of the media browser and how items are dragged out: the browser's item list
// ("folistra.metadata") beside the file URLs of the items that are files, so that a lane
// that only reads file URLs takes them too.

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

class QMimeData;

struct OVQMediaItem {
    QString title;        // shown under the icon
    QString path;         // the file, or the composition of an effect or title template
    QString qtzType;      // "effect" or "subtitle"; empty for a file
    QString qtzName;      // the catalogue name of an effect or title template
    QString thumbnail;    // a picture file showing the item; empty: the item's own file
    bool cameraItem = false;
    std::int64_t durationUs = -1; // sound and movies, once known
};

inline constexpr QLatin1String kOVQItemTypeEffect {"effect"};
inline constexpr QLatin1String kOVQItemTypeSubtitle {"subtitle"};

// The title with the length of sound and movies ("Song  3:07", "Clip  1:02:03").
QString OVQItemDisplayTitle(const OVQMediaItem& item);

// Clears `pasteboard` and writes `items` as the browser's item list and the file URLs.
void OVQWriteDragItems(QMimeData& pasteboard, const QList<OVQMediaItem>& items);

// The rows that leave with a drag started on `draggedRow`: every selected row in the grid's
// order when the dragged one is among them, else the dragged one alone.
QList<qsizetype> OVQDraggedRows(QList<qsizetype> selectedRows, qsizetype draggedRow);
