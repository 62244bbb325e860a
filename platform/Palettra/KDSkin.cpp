/*
 * Finds skin images in the skin bundle and keeps the loaded ones in a cache guarded by a mutex.
 * imageNamed looks there first and otherwise loads from the path that imagePathNamed gives; after
 * clearCache it reads the disk again.
 */
#include "KDSkin.h"

#include "ResourceBundle.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

const QString kSkinIdentifier = QStringLiteral("com.skin");

struct Cache {
    std::mutex mutex;
    QHash<QString, QImage> images;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

QString KDSkin::imagePathNamed(const QString& fileName)
{
    // Only bare file names are looked up; one with a slash gives no path.
    if (fileName.contains(QLatin1Char('/')))
        return {};
    const auto bundle = ResourceBundle::bundleWithIdentifier(kSkinIdentifier);
    if (!bundle)
        return {};
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString type = info.suffix();
    QString path = bundle->pathForResource(base, type, QStringLiteral("Images"));
    if (path.isEmpty())
        path = bundle->pathForResource(base, type);
    return path;
}

QImage KDSkin::imageNamed(const QString& fileName)
{
    Cache& c = cache();
    {
        // The lock is let go before the load, so a slow read does not hold up other threads. Two
        // threads may then load the same image, and the later insert replaces the earlier.
        std::lock_guard lock(c.mutex);
        if (const auto it = c.images.constFind(fileName); it != c.images.constEnd())
            return it.value();
    }
    const QString path = imagePathNamed(fileName);
    QImage image;
    if (!path.isEmpty())
        image.load(path);
    // A failed load is not cached, so the next call searches again.
    if (!image.isNull()) {
        std::lock_guard lock(c.mutex);
        c.images.insert(fileName, image);
    }
    return image;
}

void KDSkin::clearCache()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.images.clear();
}
