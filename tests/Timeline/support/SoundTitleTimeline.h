#pragma once
// A root timeline view over a fake controller with sound and title lanes of their own kinds,
// loaded and laid out at 50 pixels a second, on settings kept in memory.

#include "FakeTimeline.h"

#include <TLAudioTrackView.h>
#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <UserDefaults.h>

#include <memory>

inline void loadSoundTitleTimeline(TLTimeLineView& view, FakeTimelineController& fake)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TLConfig::setPixelsPerSecond(50.0);
    view.resize(1000, 260);
    view.setDatasource(&fake);
    view.setDelegate(&fake);
    view.setLaneFactory([](TLLaneKind kind) -> std::unique_ptr<TLTrackView> {
        if (kind == TLLaneKind::Audio)
            return std::make_unique<TLAudioTrackView>();
        if (kind == TLLaneKind::Title)
            return std::make_unique<TLTitleTrackView>();
        return std::make_unique<TLTrackView>(kind);
    });
    view.loadView();
    view.updateTimelineView();
}
