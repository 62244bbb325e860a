#pragma once
// What a render title track asks of its data source: a new title composer for a title of its
// model track. The same object serves as the composers' data source and delegate.

#include "GFSubtitleComposerDataSource.h"

#include <cstdint>
#include <memory>

class GFSubtitleTrackDataSource : public GFSubtitleComposerDataSource, public GFSubtitleComposerDelegate {
public:
    // A new composer for the title at `index` of title track `trackIndex`, filled and registered
    // with the title; never nothing for a valid index.
    virtual std::shared_ptr<GFSubtitleComposer> subtitleComposerAtIndex(int64_t index, uint64_t trackIndex) = 0;
};
