#pragma once
// What a file was when the program last read or wrote it: its modification time, size and inode.
// A save over a file whose stamp has changed since would throw away what another program (or a
// second copy of this one) wrote there.

#include <QString>

#include <cstdint>

struct FileStamp {
    int64_t modifiedNs = 0;
    int64_t size = -1;
    uint64_t inode = 0;

    // The stamp of the file now; an unknown stamp when there is no such file.
    static FileStamp of(const QString& path);

    bool isKnown() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;

    // "<ns>:<size>:<inode>", and back (an unknown stamp for a text that is none).
    QString toText() const;
    static FileStamp fromText(const QString& text);
};
