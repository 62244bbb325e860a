#pragma once
// An item of the thumbnail strip: its display name, its key in the category dictionary (which
// orders the items) and its icon file.

#include <QString>

struct VRObject {
    QString keyName;
    QString orderName;
    QString imagePath;
};
