#pragma once
// The recovery copies of edited projects, kept apart from the user's own files: one copy per
// running program and project, "<program>_<project>.montavio", with a note beside it
// ("<same>.origin") naming the project's file and its name. The user's file is never written
// here.
//
// The store is given its folders in order of preference: the per-user state folder first, then
// places to fall back on when it cannot be written (a full disk, a read-only folder). After a
// crash the copies of programs that no longer run are found in all of them; a copy the user does
// not restore is moved aside into "Set aside" beside it, never deleted.
//
// Writing and removing this program's copies may run on a worker; finding, setting aside and
// taking over the copies of ended programs belong to the start, before any of that.

#include "FileStamp.h"

#include <Result.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct RecoveryCopy {
    QString path;        // the copy
    QString projectPath; // the project's file; empty for a project never saved
    QString name;        // the project's name as the window showed it
    QDateTime written;
    // The project's file as the program that wrote the copy last opened or saved it.
    FileStamp fileStamp;
};

class RecoveryStore {
public:
    static constexpr const char* kSetAsideFolder = "Set aside";

    // `folders`: where copies go, the preferred first; empty entries are places that could not be
    // made. `instance`: the identity of this run (ProgramInstance).
    RecoveryStore(QStringList folders, QString instance);

    // The copy's key for a project: its name and a digest of its path, or "Untitled".
    static QString keyFor(const QString& projectPath);

    struct Written {
        QString folder;
        // Whether the preferred folder failed and another one took the copy.
        bool fellBack = false;
        // Why the preferred folder failed; empty when it did not.
        QString preferredFailure;
    };
    // Writes this program's copy of a project, in the first folder that takes it, and removes
    // its older copies from the other folders. Fails, with the reason of the preferred folder,
    // when none does.
    mv::Result<Written> write(const QString& key, const QByteArray& data, const RecoveryCopy& facts);
    // Removes every copy this program wrote.
    void removeOwnCopies();

    // Removes the temporary files of copies whose writing a crash cut off.
    void removeCutOffWrites();
    // The copies of programs that no longer run, newest first.
    std::vector<RecoveryCopy> leftovers() const;
    // Moves a copy (and its note) into "Set aside" beside it; answers where it went.
    mv::Result<QString> setAside(const RecoveryCopy& copy);
    // Makes a copy of an ended program this program's copy of the project under `key`.
    bool takeOver(const RecoveryCopy& copy, const QString& key);

    const QStringList& folders() const { return folders_; }
    QString preferredFolder() const { return folders_.value(0); }

private:
    QString copyName(const QString& key) const;

    QStringList folders_;
    QString instance_;
};
