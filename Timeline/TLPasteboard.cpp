/*
 * Writes and reads the timeline's drag contents in MIME data. Lane moves and media browser items
 * share one pair of helpers, which store an array as an XML property list and take back nothing
 * but an array. A lane starts a move with TLDeclareTrackMove, and the drop side asks
 * TLIsInternalTrackMove, which matches both the source object and the class name written there.
 */
#include "TLPasteboard.h"

#include <Log.h>
#include <PropertyList.h>

#include <QMimeData>
#include <QUrl>

namespace {

// A property list of outside origin; anything unreadable, or not an array, reads as nothing.
std::optional<QVariantList> arrayPropertyList(const QMimeData& pasteboard, const QString& type)
{
    if (!pasteboard.hasFormat(type))
        return std::nullopt;
    const auto list = mv::readPropertyList(pasteboard.data(type));
    if (!list.ok() || list.value().typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return list.value().toList();
}

void setArrayPropertyList(QMimeData& pasteboard, const QString& type, const QVariantList& array)
{
    const auto data = mv::writePropertyList(array, mv::PlistFormat::Xml);
    // On failure the type is left off, so after the clear in TLDeclareTrackMove the pasteboard
    // holds nothing.
    if (!data.ok()) {
        MV_LOG_ERROR("drag type {} not written: {}", type.toStdString(), data.error().toStdString());
        return;
    }
    pasteboard.setData(type, data.value());
}

} // namespace

QStringList TLLaneDraggedTypes()
{
    return {TLPasteboardTypeTimeLine, TLPasteboardTypeString, TLPasteboardTypeFileNames, kTimeLinePasteBoardType};
}

void TLDeclareTrackMove(QMimeData& pasteboard, const QString& laneClassName)
{
    pasteboard.clear();
    setArrayPropertyList(pasteboard, kTimeLinePasteBoardType, QVariantList {laneClassName});
}

std::optional<QString> TLTrackMoveClassName(const QMimeData& pasteboard)
{
    const auto array = arrayPropertyList(pasteboard, kTimeLinePasteBoardType);
    // Entries after the first are ignored.
    if (!array || array->isEmpty() || array->first().typeId() != QMetaType::QString)
        return std::nullopt;
    return array->first().toString();
}

bool TLIsInternalTrackMove(const QMimeData* pasteboard, const QObject* dragSource, const QObject* lane,
                           const QString& laneClassName)
{
    if (!pasteboard || !lane || dragSource != lane)
        return false;
    // An unreadable move gives an empty optional, which equals no string, not even an empty one.
    return TLTrackMoveClassName(*pasteboard) == laneClassName;
}

QVariantList TLMediaBrowserItems(const QMimeData& pasteboard)
{
    return arrayPropertyList(pasteboard, kOVQMetadataListPasteboardType).value_or(QVariantList {});
}

void TLSetMediaBrowserItems(QMimeData& pasteboard, const QVariantList& items)
{
    setArrayPropertyList(pasteboard, kOVQMetadataListPasteboardType, items);
}

QStringList TLPasteboardFileNames(const QMimeData& pasteboard)
{
    QStringList paths;
    for (const QUrl& url : pasteboard.urls()) {
        // URLs of remote files are left out, so the result can be shorter than the list of URLs.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
