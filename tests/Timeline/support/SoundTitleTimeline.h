#pragma once
// Sound and title lanes over a fake controller: the controller with plain-coloured sound and
// title skins, and a root view whose sound and title lanes are of their own kinds.

#include "FakeTimeline.h"

#include <TLAudioTrackView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>

#include <QColor>
#include <QImage>

#include <memory>
#include <utility>

// Sound skins 30 high and title skins `titleHeight` high, each 4 higher when selected.
class SkinnedSoundTitles : public FakeTimelineController {
public:
    SkinnedSoundTitles(FakeStoryboard board, QColor normal, QColor selected, int titleHeight = 30)
        : FakeTimelineController(std::move(board))
        , normal_(normal)
        , selected_(selected)
        , titleHeight_(titleHeight)
    {
    }
    std::optional<QImage> timelineNormalMusicBackground(int64_t) override { return skin(30, normal_); }
    std::optional<QImage> timelineSelectedMusicBackground(int64_t) override { return skin(34, selected_); }
    std::optional<QImage> timelineNormalTitleBackground(int64_t) override { return skin(titleHeight_, normal_); }
    std::optional<QImage> timelineSelectedTitleBackground(int64_t) override
    {
        return skin(titleHeight_ + 4, selected_);
    }

private:
    QColor normal_;
    QColor selected_;
    int titleHeight_;

    static QImage skin(int height, QColor colour)
    {
        QImage image(30, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }
};

// The view over `fake`, 1000 x 260, loaded and laid out with the settings as they stand.
inline void loadSoundTitleTimeline(TLTimeLineView& view, FakeTimelineController& fake)
{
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
