#pragma once
// The rules by which the storyboard lets go of one photo cell: the effects that only that photo
// fed go with it, transitions and themes keep their photo counts or become one-photo objects,
// and movie clips stay tied to the transitions that overlap them.

#include "KDImage.h"

#include <cstdint>

class KDVideoTrack;

class StoryboardDeletion {
public:
    explicit StoryboardDeletion(KDVideoTrack& track)
        : t_(track)
    {
    }

    // The cell at (index, offset), named through the first object that holds it.
    void deleteImage(int64_t index, int64_t offset);

private:
    void deleteOfMotion(int64_t index);
    void deleteOfTransition(int64_t index, int64_t offset);
    void deleteLastOfTheme(int64_t index, int64_t offset);
    void deleteNonLastOfTheme(int64_t index, int64_t offset);
    // A transition or theme that ends the storyboard holding nothing but the photo it shares
    // with the object before goes when that photo or that object is edited.
    void dropUnfilledEnd(int64_t index, const KDImagePtr& cell);
    // The transition or motion at `index` drops its cell at `offset` and shows one photo.
    void dropToMotion(int64_t index, int64_t offset);
    // Object `index` starts on the last cell of the object before it, a movie clip there
    // connecting it on its right.
    void startOnPreviousCell(int64_t index);

    KDVideoTrack& t_;
};
