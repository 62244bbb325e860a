#pragma once
// Folders and facts of the machine that the system relies on.

#include <QString>
#include <QStringList>

namespace mv {

// The private per-user temporary folder (mode 0700, owned by the user), created on first use:
// "$XDG_RUNTIME_DIR/montavio" when that is usable, else "<tmp>/montavio-<uid>". A folder of that
// name that is not ours (a link, another owner, open to others) is never used; a fresh private
// folder is made instead. Empty when no folder can be made.
QString privateTemporaryFolder();

// The private per-user cache folder (mode 0700), kept across logins: "$XDG_CACHE_HOME/montavio"
// (or "~/.cache/montavio"); the private temporary folder when none can be made there.
QString privateCacheFolder();

// The per-user state folder, kept across logins and never chosen anew: "$XDG_STATE_HOME/montavio"
// (or "~/.local/state/montavio"), mode 0700. A folder of ours there that is open to others is
// closed again rather than given up. Empty when it cannot be made ours (a link, another owner).
QString stateFolder();

// `path` as a private folder of ours in the user's own folders: made (with its parents) when
// missing, closed to others when it is ours but open. False for a link or another owner's folder.
bool makeOwnFolder(const QString& path);

// The first candidate that is, or can be made, a private folder of ours; else a fresh folder
// made under `fallbackParent`.
QString choosePrivateFolder(const QStringList& candidates, const QString& fallbackParent);

// Physical processor cores (not hardware threads), at most as many as the processors the calling
// thread may run on; 1 when neither can be read.
int physicalCoreCount();

// Parses /proc/cpuinfo text: the number of distinct (physical id, core id) pairs, 0 when the
// text does not tell.
int physicalCoresFromCpuInfo(const QString& cpuInfo);

} // namespace mv
