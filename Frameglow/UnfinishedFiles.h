#pragma once
// The files the program is writing right now (a saved project, a movie being built), noted in a
// small journal in the state folder while they are written. A save or a build writes beside its
// file under a temporary name and renames it when whole; a crash leaves that temporary file
// behind. The next start, holding the program's lock, removes what the journal names and
// empties it.

#include <QString>

#include <mutex>
#include <vector>

class UnfinishedFiles {
public:
    // The program's journal, "Unfinished.list" in the state folder (none without one).
    static UnfinishedFiles& shared();

    // `journalPath`: empty for a journal that keeps nothing.
    explicit UnfinishedFiles(QString journalPath);

    // Noted while it lives.
    class Note {
    public:
        Note() = default;
        Note(UnfinishedFiles& files, QString path);
        ~Note();
        Note(Note&& other) noexcept;
        Note& operator=(Note&& other) noexcept;
        Note(const Note&) = delete;
        Note& operator=(const Note&) = delete;

    private:
        UnfinishedFiles* files_ = nullptr;
        QString path_;
    };
    [[nodiscard]] Note note(const QString& path) { return Note(*this, path); }

    // Removes the temporary files of the writes the journal names ("<file>.saving-XXXXXX",
    // "<file>.part-XXXXXX") and empties it; answers how many files went. Only for a start with
    // no other program of the user running.
    int cleanUpAfterCrash();

private:
    void add(const QString& path);
    void remove(const QString& path);
    void store();

    const QString journalPath_;
    std::mutex mutex_;
    std::vector<QString> paths_;
};
