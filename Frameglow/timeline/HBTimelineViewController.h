#pragma once
// The timeline controller of the application's main window: the base controller with the effect
// lane's frame, the edition's skin pictures for every kind of clip and lane, the clip icons and
// setting buttons, and the timeline placed beside the window's left tool strip.

#include "TimelineViewController.h"

class TimelineLaneHeaders;

class HBTimelineViewController : public TimelineViewController {
public:
    using TimelineViewController::TimelineViewController;

    void awakeFromNib() override;

    // The scroll area's frame in the controller's view: 53 points in, 2 short of the right edge.
    // The lanes' names stand in the column left of it.
    static QRect timelineContainerFrame(QSize viewSize);
    TimelineLaneHeaders* laneHeaders() const { return laneHeaders_; }

    std::optional<QImage> timelineImageForTransitionBackground() override;
    std::optional<QImage> timelineImageForThemesBackground() override;
    std::optional<QImage> timelineImageForMotionBackground() override;
    std::optional<QImage> timelineImageForSelectedTransitionBackground() override;
    std::optional<QImage> timelineImageForSelectedThemesBackground() override;
    std::optional<QImage> timelineImageForSelectedMotionBackground() override;
    std::optional<QImage> timelineImageForMovieBackground() override;
    std::optional<QImage> timelineImageForSelectedMovieBackground() override;
    std::optional<QImage> timelineNormalMusicBackground(int64_t trackIndex) override;
    std::optional<QImage> timelineSelectedMusicBackground(int64_t trackIndex) override;
    std::optional<QImage> timelineNormalTitleBackground(int64_t trackIndex) override;
    std::optional<QImage> timelineSelectedTitleBackground(int64_t trackIndex) override;
    QString timelineForgroundPathForQuartzView(int64_t imageCount) override;
    QString timelineForgroundPathForTitleView() override;
    QString timelineForgroundPathForMusicView() override;
    QString timelineForgroundPathForSoundView() override;
    std::optional<QImage> timelineImageForImageSettingButton() override;
    std::optional<QImage> timelineImageForEffectSettingButton() override;
    std::optional<QImage> timelineImageForMusicSettingButton(int64_t trackIndex) override;
    std::optional<QImage> timelineImageForSubtitleSettingButton(int64_t trackIndex) override;

    // The skin file each answer names (tests and the gallery read them).
    static QString musicBackgroundName(int64_t trackIndex, bool selected);
    static QString titleBackgroundName(int64_t trackIndex, bool selected);
    static QString quartzForegroundName(int64_t imageCount);
    static QString musicSettingName(int64_t trackIndex);
    static QString subtitleSettingName(int64_t trackIndex);

private:
    TimelineLaneHeaders* laneHeaders_ = nullptr; // a child of the view
};
