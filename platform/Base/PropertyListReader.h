#pragma once
// Our own reader of property lists, binary and XML, for outside input: every offset, count,
// reference and nesting level is checked against the data before it is followed, shared
// objects are read once, and text of any content (embedded zero bytes included) is kept as text.

#include "Result.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace mv {

// The value tree (see PropertyList.h for the types), and with `keyOrder` the root dictionary's
// keys in the order the data holds them.
Result<QVariant> parsePropertyList(const QByteArray& data, QStringList* keyOrder = nullptr);

} // namespace mv
