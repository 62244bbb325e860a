/*
 * Keeps a list of paths in the user defaults and caches nothing here: adding or dropping a path
 * reads the stored list, edits it and writes it back whole.
 */
#include "RecentProjects.h"

#include <UserDefaults.h>

namespace {

const QString kKey = QStringLiteral("RecentDocuments");

void store(const QStringList& paths)
{
    mv::UserDefaults::standard().setObject(kKey, paths);
}

} // namespace

QStringList RecentProjects::paths()
{
    const auto value = mv::UserDefaults::standard().object(kKey);
    return value ? value->toStringList() : QStringList();
}

void RecentProjects::note(const QString& path)
{
    QStringList list = paths();
    list.removeAll(path);
    list.prepend(path);
    // An eleventh path pushes out the last one; the loop also shortens a longer stored list.
    while (list.size() > kMaximumCount)
        list.removeLast();
    store(list);
}

void RecentProjects::forget(const QString& path)
{
    QStringList list = paths();
    if (list.removeAll(path) > 0)
        store(list);
}

void RecentProjects::clear()
{
    mv::UserDefaults::standard().remove(kKey);
}
