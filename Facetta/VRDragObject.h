#pragma once
// What a drag out of a skinned list carries: the composition's file name, the item's key and
// whether it applies to every object.

#include <QString>

struct VRDragObject {
    QString quartzFileName;
    QString keyName;
    QString applyToAll;
};
