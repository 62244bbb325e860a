#pragma once
// Property lists, XML and binary, as a tree of QVariants:
//   dictionary  QVariantMap          array   QVariantList
//   string      QString              data    QByteArray
//   integer     qint64 (quint64 when above the signed range)
//   real        double               boolean bool
//   date        QDateTime (UTC)      uid     mv::PlistUid (keyed archives' references)
// Reading is for outside input: sizes and nesting are bounded and a broken file is an error,
// never a crash.

#include "Result.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mv {

struct PlistUid {
    quint64 value = 0;
    friend bool operator==(const PlistUid&, const PlistUid&) = default;
};

enum class PlistFormat { Xml, Binary };

inline constexpr int kMaxPlistDepth = 512;
inline constexpr qint64 kMaxPlistBytes = 512LL * 1024 * 1024;

// Reads either format; the format is told by the data itself.
Result<QVariant> readPropertyList(const QByteArray& data);
Result<QVariant> readPropertyListFile(const QString& path);

bool isBinaryPropertyList(const QByteArray& data);

// The keys of a dictionary property list in the order the file holds them (QVariantMap sorts
// them); fails for anything but a readable dictionary.
Result<QStringList> readPropertyListKeyOrder(const QByteArray& data);

// Fails for a value that no property list can hold.
Result<QByteArray> writePropertyList(const QVariant& root, PlistFormat format);

// Written to a temporary file beside `path` and renamed over it.
Result<bool> writePropertyListFile(const QString& path, const QVariant& root, PlistFormat format);

// Whether a value read from a property list is a number: an integer of any width or a real,
// not a boolean. isPropertyListInteger: an integer of any width.
bool isPropertyListNumber(const QVariant& value);
bool isPropertyListInteger(const QVariant& value);

} // namespace mv

Q_DECLARE_METATYPE(mv::PlistUid)
