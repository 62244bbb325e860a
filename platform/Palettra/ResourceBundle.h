#pragma once
// A resource bundle: a folder whose manifest "Bundle.plist" names its identifier. Resources are
// files found by name and type (extension), in the bundle folder or one of its subfolders.

#include <QString>
#include <QStringList>

#include <memory>

class ResourceBundle {
public:
    // Reads the manifest of `folder`; nothing when it has none or names no identifier.
    static std::shared_ptr<ResourceBundle> open(const QString& folder);

    // The first bundle with this identifier among the folders the program knows: the installed
    // share folder, the build tree, then the folders named by MONTAVIO_BUNDLE_PATH.
    static std::shared_ptr<ResourceBundle> bundleWithIdentifier(const QString& identifier);

    // Replaces the folders searched (tests use their own fixtures); an empty list restores the
    // program's folders. Bundles are looked up again afterwards.
    static void setSearchFolders(const QStringList& folders);
    static QStringList searchFolders();

    QString identifier() const { return identifier_; }
    QString path() const { return path_; }

    // "<name>.<type>" in `subfolder` (or the bundle folder), or the empty text when there is no
    // such file. A name or subfolder that would leave the bundle finds nothing.
    QString pathForResource(const QString& name, const QString& type, const QString& subfolder = {}) const;

    // Every file of that type in `subfolder`, sorted by name.
    QStringList pathsForResourcesOfType(const QString& type, const QString& subfolder = {}) const;

private:
    ResourceBundle(QString path, QString identifier);

    QString path_;
    QString identifier_;
};
