#pragma once
// What the render video track asks of its data source: a new composer for the model video
// track's item at an index. The same object answers the composers' own questions.

#include "GFVideoComposerDataSource.h"

class GFVideoTrackDataSource : public GFVideoComposerDataSource {
public:
    // A new composer for the item at `index`, filled and registered with the item; never
    // nothing for a valid index.
    virtual std::shared_ptr<GFVideoComposer> videoComposerAtIndex(int64_t index) = 0;
};
