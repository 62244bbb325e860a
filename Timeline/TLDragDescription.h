#pragma once
// What is being dragged over the timeline: one media type code and one path per item, and for
// effect and title-template items their composition names and thumbnails. The lanes never read
// the pasteboard themselves; they ask the data source for this description at every drag event
// and read it through the readers below.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QMimeData;
class TimelineDataSource;

struct TLDragDescription {
    QList<int32_t> fileTypes;   // one media type code per entry of filePaths, in drag order
    QStringList filePaths;      // file paths, item paths or "DeviceCapture://Name/<path>"
    QStringList quartzNames;    // effect and title items only, in their order ("" for none)
    QStringList quartzThumbs;   // the same items' thumbnail paths ("" for none)

    friend bool operator==(const TLDragDescription&, const TLDragDescription&) = default;
};

// The media type code of a file: image, music or movie, else 0.
using TLFileTypeCheck = std::function<int32_t(const QString& path)>;

// Describes a pasteboard: the media browser's items when it carries any, else its file list.
// Browser items with a "qtztype" are effects (4096), title templates (0x10000) or unsupported
// (0) and give their name and thumbnail; items without are typed by their file, and one
// without a "path" takes the file list's entry at its own position, or is left out when there
// is none. A camera item is listed as "DeviceCapture://Name/" followed by its path. An effect
// or title item without a path is listed with an empty path, so that the paths stay beside
// their codes.
TLDragDescription TLDescribePasteboard(const QMimeData* pasteboard, const TLFileTypeCheck& fileTypeOfPath);

// The readers; each asks the data source anew, so no description outlives the call.
QList<int32_t> timelineDraggingFileTypes(const TLDragDescription& description);
QStringList timelineDraggingFiles(TimelineDataSource& dataSource, const QMimeData* pasteboard);
QStringList timelineDraggingQuartzNames(TimelineDataSource& dataSource, const QMimeData* pasteboard);
QStringList timelineDraggingQuartzImages(TimelineDataSource& dataSource, const QMimeData* pasteboard);
// The code of the first dragged item, which decides the kind of the whole drag; 0 for none.
int32_t timelineDraggingType(TimelineDataSource& dataSource, const QMimeData* pasteboard);
