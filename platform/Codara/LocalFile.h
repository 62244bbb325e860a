#pragma once
// A user's file opened as one plain local file. The path names a file of the disk and nothing
// else: no Qt resource (":name"), URL or protocol form is honoured, and anything that is not a
// regular file (a FIFO, a device, a socket, a folder) is refused before any reader touches it,
// so that no reader can stall on it.

#include <QFile>
#include <QString>

#include <Result.h>

#include <memory>

namespace codara {

// The file open for reading (its descriptor owned by the QFile), or the reason it cannot be.
mv::Result<std::unique_ptr<QFile>> openLocalFile(const QString& path);

// The image format a file name suggests (its suffix, in lower case), as a first guess for an
// image reader that reads from an opened file; the reader still goes by the content.
QByteArray imageFormatHint(const QString& path);

} // namespace codara
