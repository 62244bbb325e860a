#pragma once
// An item of the image browser: a picture file. Its identifier is the path, its title the file
// name less extension (or the title given), its subtitle the extension.

#include <QString>

struct ImageObject {
    QString name; // kept for the owner
    QString path;
    bool isDir = false; // kept for the owner
    QString title {};   // shown in place of the file name when not empty

    QString imageUID() const { return path; }
    QString imageTitle() const;
    QString imageSubtitle() const;
};
