#pragma once
// The drag types of the timeline and how their contents are written and read in MIME data.
//  - `kTimeLinePasteBoardType`: clips moved inside one lane; a property list holding an array
//    with one string, the class name of the lane that started the move;
//  - `kOVQMetadataListPasteboardType`: items dragged out of the media browser; a property list
//    holding an array of item dictionaries ("qtztype", "path", "qtzname", "thumbnail",
//    "cameraitem");
//  - `pasteBoardTypeCover`: the storyboard grid's own moves;
//  - "timeLine", plain text and the list of file URLs, which every lane registers besides.
// Property lists inside MIME data are written as XML and read with the limits of outside input:
// another program can offer any of these types.

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QMimeData;

inline constexpr QLatin1String kTimeLinePasteBoardType {"talwyn.TimeLine"};
inline constexpr QLatin1String kOVQMetadataListPasteboardType {"folistra.metadata"};
inline constexpr QLatin1String pasteBoardTypeCover {"Cover"};
inline constexpr QLatin1String TLPasteboardTypeTimeLine {"timeLine"};
inline constexpr QLatin1String TLPasteboardTypeString {"text/plain"};
inline constexpr QLatin1String TLPasteboardTypeFileNames {"text/uri-list"};

// The class names that lanes declare for their moves, fixed texts whatever the lanes' C++ types.
inline constexpr QLatin1String TLVideoTrackViewClassName {"TLVideoTrackView"};
inline constexpr QLatin1String TLAudioTrackViewClassName {"TLAudioTrackView"};
inline constexpr QLatin1String TLTitleTrackViewClassName {"TLTitleTrackView"};

// The types every lane accepts for drops: "timeLine", text, file names and the lane move type.
QStringList TLLaneDraggedTypes();

// Clears the pasteboard and declares a move of clips from a lane of class `laneClassName`
// on it, with the lane move type only.
void TLDeclareTrackMove(QMimeData& pasteboard, const QString& laneClassName);

// The class name a lane move declares; nothing when the pasteboard holds no readable move.
std::optional<QString> TLTrackMoveClassName(const QMimeData& pasteboard);

// Whether a drag is a move inside `lane`: it declares `laneClassName`, and it comes from that
// very lane (`dragSource` is the source object the drop event reports; a drag from another
// process has none). The class name alone would let another lane of the same class, or another
// program offering the same type and text, pass for an internal move.
bool TLIsInternalTrackMove(const QMimeData* pasteboard, const QObject* dragSource, const QObject* lane,
                           const QString& laneClassName);

// The media browser's item dictionaries; empty when the type is missing or unreadable.
QVariantList TLMediaBrowserItems(const QMimeData& pasteboard);
void TLSetMediaBrowserItems(QMimeData& pasteboard, const QVariantList& items);

// The local file paths of the pasteboard's file list, in order.
QStringList TLPasteboardFileNames(const QMimeData& pasteboard);
