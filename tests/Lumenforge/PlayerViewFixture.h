#pragma once
// The preview of PreviewFixture.h in its player view.

#include "PreviewFixture.h"

#include <GFTimelinePlayerView.h>

namespace playerview {

// A preview in its view.
class Player final : public PlayerSource {
public:
    explicit Player(QSize size)
    {
        view.resize(size);
        view.setDelegate(this);
        view.setDatasource(this);
        view.awakeFromNib();
    }

    // Last, so that it goes first: its tracks ask the members above.
    GFTimelinePlayerView view;

protected:
    void stopPlayer(GFTimelinePlayerView* player) override { player->stop(); }
};

} // namespace playerview
