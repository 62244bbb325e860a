#pragma once
// Dragging one effect object to another place of the storyboard: a transition or theme lets go
// of the photos it shares and takes the photos at its new place, a motion leaves its photo
// behind when neighbours show it too, and a movie clip takes its thumbnail cell along.

#include "KDEditResult.h"
#include "KDQuartzObject.h"

#include <cstdint>

class KDVideoTrack;

class EffectDrag {
public:
    explicit EffectDrag(KDVideoTrack& track)
        : t_(track)
    {
    }

    // Moves the object at `index` so that it stands before the object now at `toIndex`.
    KDEditResult drag(int64_t index, int64_t toIndex);

private:
    void dragMovie(int64_t index, int64_t to);
    void dragMotion(int64_t index, int64_t to);
    void dragTrans(int64_t index, int64_t to);
    void dragStyle(int64_t index, int64_t to);
    void insertNoneEmptyMotion(const KDQuartzObjectPtr& motion, int64_t to);
    void insertEmptyDragMotion(const KDQuartzObjectPtr& motion, int64_t to);
    void insertDragTrans(const KDQuartzObjectPtr& transition, int64_t to);
    void prepareInsertingDraggingStyle(const KDQuartzObjectPtr& theme, int64_t to, bool shouldReplaceFirstImage);

    KDVideoTrack& t_;
};
