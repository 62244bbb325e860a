#include "TLTitleView.h"

#include "TLConfig.h"
#include "TLTrackView.h"
#include "TimelineDataSource.h"

TLTitleView::TLTitleView()
{
    setShowSubTitle(true);
    setShowForegroundImage(TLConfig::showSubtitleForeground());
}

std::unique_ptr<TLTitleView> TLTitleView::copySubTitleView(const TLTitleView& source)
{
    auto copy = std::make_unique<TLTitleView>();
    copy->setFrame(source.frame());
    copy->setTimelineView(source.tlView());
    copy->setTrackView(source.trackView());
    copy->mainContext_ = source.mainContext_;
    copy->setForegroundImagePath(source.foregroundImagePath());
    copy->backgroundImageNormal_ = source.backgroundImageNormal_;
    copy->backgroundImageSelected_ = source.backgroundImageSelected_;
    copy->setIsTemporary(true);
    return copy;
}

QImage TLTitleView::backgroundImage()
{
    QImage& kept = isSelected() ? backgroundImageSelected_ : backgroundImageNormal_;
    if (kept.isNull()) {
        TimelineDataSource* source = dataSource();
        const int64_t lane = trackView() ? trackView()->trackIndex() : 0;
        std::optional<QImage> asked;
        if (source)
            asked = isSelected() ? source->timelineSelectedTitleBackground(lane)
                                 : source->timelineNormalTitleBackground(lane);
        if (asked)
            kept = *asked;
    }
    return kept.isNull() ? keptBackground(isSelected()) : kept;
}

QImage TLTitleView::settingImage() const
{
    if (TimelineDataSource* source = dataSource()) {
        if (auto image = source->timelineImageForSubtitleSettingButton(trackView() ? trackView()->trackIndex() : 0))
            return *image;
    }
    return TLMediaView::settingImage();
}

void TLTitleView::beginDragged()
{
    setShowForegroundImage(false);
    setShowSubTitle(false);
    setIsSelected(false);
}

void TLTitleView::endDragged()
{
    setShowForegroundImage(TLConfig::showSubtitleForeground());
    setShowSubTitle(true);
    setIsSelected(true);
}
