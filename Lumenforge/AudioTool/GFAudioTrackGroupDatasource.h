#pragma once
// Turns a model item into the record from which a sound track makes its clip.

#include "tagAudioTrackObject.h"

class GFAudioTrackGroupDatasource {
public:
    virtual ~GFAudioTrackGroupDatasource() = default;
    virtual tagAudioTrackObject audioTrackDidChangedParseObject(const KDObjectPtr& item) = 0;
};
