/*
 * Turns a pasteboard into parallel lists of type codes, paths, names and thumbnails, and offers
 * short readers for them. TLDescribePasteboard does the parsing, while the readers that take a
 * pasteboard go through the data source, which decides how it is described. Calling several
 * readers in one drag event therefore asks the data source once for each.
 */
#include "TLDragDescription.h"

#include "TLMediaType.h"
#include "TLPasteboard.h"
#include "TimelineDataSource.h"

#include <Check.h>

#include <QVariantMap>

namespace {

const QString kQtzType = QStringLiteral("qtztype");
const QString kPath = QStringLiteral("path");
const QString kQtzName = QStringLiteral("qtzname");
const QString kThumbnail = QStringLiteral("thumbnail");
const QString kCameraItem = QStringLiteral("cameraitem");
const QString kCameraPathPrefix = QStringLiteral("DeviceCapture://Name/");

// A text entry of a browser item; nothing when it is missing or not a text.
std::optional<QString> textOf(const QVariantMap& item, const QString& key)
{
    const auto it = item.constFind(key);
    if (it == item.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

// The match is exact and case-sensitive. An unknown type gives TLMediaTypeNone, and the item is
// still listed.
int32_t quartzTypeCode(const QString& qtzType)
{
    if (qtzType == QLatin1String("subtitle"))
        return TLMediaTypeSubtitle;
    if (qtzType == QLatin1String("effect"))
        return TLMediaTypeEffect;
    return TLMediaTypeNone;
}

// Each kept item adds one code and one path, but only "qtztype" items add a name and a thumbnail.
// A photo followed by an effect is thus at index 0 and 1 in the paths, while the effect's name is
// at index 0.
void describeBrowserItems(const QMimeData& pasteboard, const QVariantList& items, const TLFileTypeCheck& fileTypeOf,
                          TLDragDescription& description)
{
    std::optional<QStringList> fileNames; // read once, when an item first needs it
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVariantMap item = items[i].toMap();
        QString path;
        int32_t code = TLMediaTypeNone;
        if (const auto qtzType = textOf(item, kQtzType)) {
            description.quartzNames.append(textOf(item, kQtzName).value_or(QString()));
            description.quartzThumbs.append(textOf(item, kThumbnail).value_or(QString()));
            code = quartzTypeCode(*qtzType);
            path = textOf(item, kPath).value_or(QString());
        } else {
            path = textOf(item, kPath).value_or(QString());
            if (path.isEmpty()) {
                if (!fileNames)
                    fileNames = TLPasteboardFileNames(pasteboard);
                // The position counts all browser items, including those with their own path: the
                // third item takes the third file name.
                if (i < fileNames->size())
                    path = fileNames->at(i);
            }
            // Skipping before either append keeps codes and paths aligned.
            if (path.isEmpty())
                continue;
            code = fileTypeOf(path);
        }
        description.fileTypes.append(code);
        // Only the key's presence counts, not its value. The prefix is added after the type check,
        // which must see the plain path.
        if (item.contains(kCameraItem))
            path = kCameraPathPrefix + path;
        description.filePaths.append(path);
    }
}

TLDragDescription askedDescription(TimelineDataSource& dataSource, const QMimeData* pasteboard)
{
    return dataSource.timelineDraggingMediaFilesInPasteboard(pasteboard);
}

} // namespace

TLDragDescription TLDescribePasteboard(const QMimeData* pasteboard, const TLFileTypeCheck& fileTypeOfPath)
{
    MV_CHECK(fileTypeOfPath);
    TLDragDescription description;
    if (!pasteboard)
        return description;
    const QVariantList items = TLMediaBrowserItems(*pasteboard);
    // The two sources are never merged: once there are browser items, loose files serve only to
    // fill in missing paths.
    if (!items.isEmpty()) {
        describeBrowserItems(*pasteboard, items, fileTypeOfPath, description);
        return description;
    }
    // Files of an unsupported type stay in the list with the code they were given.
    for (const QString& path : TLPasteboardFileNames(*pasteboard)) {
        description.fileTypes.append(fileTypeOfPath(path));
        description.filePaths.append(path);
    }
    return description;
}

QList<int32_t> timelineDraggingFileTypes(const TLDragDescription& description)
{
    return description.fileTypes;
}

QStringList timelineDraggingFiles(TimelineDataSource& dataSource, const QMimeData* pasteboard)
{
    return askedDescription(dataSource, pasteboard).filePaths;
}

QStringList timelineDraggingQuartzNames(TimelineDataSource& dataSource, const QMimeData* pasteboard)
{
    return askedDescription(dataSource, pasteboard).quartzNames;
}

QStringList timelineDraggingQuartzImages(TimelineDataSource& dataSource, const QMimeData* pasteboard)
{
    return askedDescription(dataSource, pasteboard).quartzThumbs;
}

// An unsupported first item gives the same answer as an empty drag, even if usable items follow.
int32_t timelineDraggingType(TimelineDataSource& dataSource, const QMimeData* pasteboard)
{
    const QList<int32_t> types = timelineDraggingFileTypes(askedDescription(dataSource, pasteboard));
    return types.isEmpty() ? TLMediaTypeNone : types.first();
}
