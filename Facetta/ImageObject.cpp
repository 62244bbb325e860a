/*
 * Derives an item's display texts from its path, splitting the file name at its last dot.
 */
#include "ImageObject.h"

#include <QFileInfo>

QString ImageObject::imageTitle() const
{
    if (!title.isEmpty())
        return title;
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "a.tar.gz" gives "a.tar"; a leading dot does not count, so ".png" stays whole.
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString ImageObject::imageSubtitle() const
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}
