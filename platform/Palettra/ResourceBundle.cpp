/*
 * Finds resource bundles by the identifier in their manifest and turns resource names into file
 * paths inside them. A lookup walks the search folders in order, opens candidate folders and
 * remembers the first match in a process-wide registry, so later lookups of that identifier share
 * one object. The registry's mutex guards both the folder override and the remembered bundles.
 * Path lookups work from the bundle's own strings and the disk and take no lock.
 */
#include "ResourceBundle.h"

#include <Log.h>
#include <PropertyList.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace {

const QString kManifestName = QStringLiteral("Bundle.plist");

struct Registry {
    std::mutex mutex;
    QStringList overrideFolders;
    std::map<QString, std::shared_ptr<ResourceBundle>> found;
};

Registry& registry()
{
    // Built on the first call; the language makes threads that arrive meanwhile wait for that one
    // construction.
    static Registry instance;
    return instance;
}

QStringList programFolders()
{
    QStringList folders;
    // Without an application object the program's directory is unknown, so the share folder is
    // left out. A program in /opt/m/bin gets /opt/m/share/montavio.
    if (QCoreApplication::instance())
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/montavio"));
    folders << QStringLiteral(MONTAVIO_SOURCE_RESOURCES);
    const QString extra = qEnvironmentVariable("MONTAVIO_BUNDLE_PATH");
    for (const QString& folder : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << folder;
    return folders;
}

// A plain file or folder name: no separators, nothing that walks up.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

} // namespace

ResourceBundle::ResourceBundle(QString path, QString identifier)
    : path_(std::move(path))
    , identifier_(std::move(identifier))
{
}

std::shared_ptr<ResourceBundle> ResourceBundle::open(const QString& folder)
{
    const QString manifest = folder + QLatin1Char('/') + kManifestName;
    if (!QFileInfo::exists(manifest))
        return nullptr;
    const auto root = mv::readPropertyListFile(manifest);
    if (!root)
        return nullptr;
    // A root that is not a dictionary converts to an empty map, so it ends in the same warning as
    // a missing identifier.
    const QString identifier = root.value().toMap().value(QStringLiteral("identifier")).toString();
    if (identifier.isEmpty()) {
        MV_LOG_WARN("bundle manifest {} names no identifier", manifest.toStdString());
        return nullptr;
    }
    // make_shared cannot reach the private constructor. The absolute path keeps the bundle usable
    // when the working directory changes.
    return std::shared_ptr<ResourceBundle>(new ResourceBundle(QDir(folder).absolutePath(), identifier));
}

void ResourceBundle::setSearchFolders(const QStringList& folders)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.overrideFolders = folders;
    // Remembered bundles may lie in the old folders, so they are forgotten; pointers that callers
    // already hold stay valid.
    r.found.clear();
}

QStringList ResourceBundle::searchFolders()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.overrideFolders.isEmpty() ? programFolders() : r.overrideFolders;
}

std::shared_ptr<ResourceBundle> ResourceBundle::bundleWithIdentifier(const QString& identifier)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto it = r.found.find(identifier); it != r.found.end())
        return it->second;
    // Worked out here because searchFolders() would lock the same non-recursive mutex again and
    // deadlock.
    const QStringList folders = r.overrideFolders.isEmpty() ? programFolders() : r.overrideFolders;
    for (const QString& folder : folders) {
        // A search folder is a bundle itself or holds bundles one level down.
        QStringList candidates {folder};
        // Sorted by name, so that with duplicate identifiers the bundle chosen does not depend on
        // the order of the directory.
        for (const QString& child : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            candidates << folder + QLatin1Char('/') + child;
        for (const QString& candidate : candidates) {
            auto bundle = open(candidate);
            if (bundle && bundle->identifier() == identifier) {
                r.found[identifier] = bundle;
                return bundle;
            }
        }
    }
    // A miss is not remembered: the next call walks the folders again and can find a bundle added
    // since.
    MV_LOG_WARN("no resource bundle with identifier {}", identifier.toStdString());
    return nullptr;
}

QString ResourceBundle::pathForResource(const QString& name, const QString& type, const QString& subfolder) const
{
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // The joined name is checked, so a separator inside the type is refused as well.
    if (!isPlainName(fileName) || (!subfolder.isEmpty() && !isPlainName(subfolder)))
        return {};
    const QString folder = subfolder.isEmpty() ? path_ : path_ + QLatin1Char('/') + subfolder;
    const QString file = folder + QLatin1Char('/') + fileName;
    return QFileInfo(file).isFile() ? file : QString();
}

QStringList ResourceBundle::pathsForResourcesOfType(const QString& type, const QString& subfolder) const
{
    if (!subfolder.isEmpty() && !isPlainName(subfolder))
        return {};
    const QDir folder(subfolder.isEmpty() ? path_ : path_ + QLatin1Char('/') + subfolder);
    QStringList paths;
    // Qt matches name filters without regard to case, so "png" also lists "A.PNG". A folder that
    // does not exist gives an empty list.
    for (const QString& file : folder.entryList({QStringLiteral("*.") + type}, QDir::Files, QDir::Name))
        paths << folder.filePath(file);
    return paths;
}
