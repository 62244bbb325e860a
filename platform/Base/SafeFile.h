#pragma once
// Writing a file the user keeps so that it is never seen half written: the bytes go to a
// temporary file beside it ("<name>.saving-XXXXXX"), are flushed to the disk, and the temporary
// file is renamed over the old one. A failure at any step leaves the old file whole, removes the
// temporary one and answers the reason in plain words (see FileErrors.h).

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace mv {

// The part of a temporary file's name that follows the file's own name.
inline constexpr const char* kSavingInfix = ".saving-";

Result<bool> writeFileSafely(const QString& path, const QByteArray& data);

// Removes the temporary files of writes of `path` that were cut off (by a crash); answers how
// many went.
int removeCutOffWrites(const QString& path);

} // namespace mv
