#pragma once
// The projects opened or saved lately, newest first, as the File menu's Open Recent offers them.
// Kept in the user defaults under "RecentDocuments".

#include <QStringList>

class RecentProjects {
public:
    static constexpr int kMaximumCount = 10;

    static QStringList paths();
    // Moves `path` to the front, dropping the oldest beyond the maximum.
    static void note(const QString& path);
    static void forget(const QString& path);
    static void clear();
};
