/*
 * Gives the timeline its skin pictures and its fixed place in the controller's view. Once the view
 * is first loaded, the scroll area leaves the base layout and an event filter takes over its
 * geometry, with the lane headers filling the strip to its left. The picture answers go through
 * static functions that turn a track index, selection or image count into a file name, which
 * KDSkin then resolves to an image or a path. Those name functions hold no state, so they can be
 * called without a controller.
 */
#include "HBTimelineViewController.h"

#include "TimelineLaneHeaders.h"

#include <KDSkin.h>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <VRCustomScroller.h>

namespace {

QImage skin(const QString& name)
{
    return KDSkin::imageNamed(name);
}

// Keeps the scroll area at its frame, and the lanes' names in the column left of it, whenever
// the controller's view changes size.
class ContainerPlacer final : public QObject {
public:
    // The view is the parent, so the placer is deleted with it and needs no other owner. It keeps
    // plain pointers to the scroll area and the headers, which therefore have to live as long as
    // the view handles events.
    ContainerPlacer(QWidget* view, QScrollArea* container, QWidget* headers)
        : QObject(view)
        , view_(view)
        , container_(container)
        , headers_(headers)
    {
        view_->installEventFilter(this);
        // Placed once right away, since a view that already has its size may send no resize event.
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        // The base filter returns false, so the view still receives the event it was watched for.
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // For a view of 800 by 200 the scroll area gets x 53 and width 745, ending at 798, and the
        // headers get the strip from 0 to 53 at the full height of 200.
        const QRect frame = HBTimelineViewController::timelineContainerFrame(view_->size());
        container_->setGeometry(frame);
        headers_->setGeometry(0, frame.y(), frame.x(), frame.height());
        // Keeps the headers above sibling widgets that may overlap their strip.
        headers_->raise();
    }

    QWidget* view_;
    QScrollArea* container_;
    QWidget* headers_;
};

} // namespace

void HBTimelineViewController::awakeFromNib()
{
    // Has to be read before the base call, after which the view exists. A view that is already
    // there means a repeated call, which must not add a second set of headers and a second placer.
    const bool first = view() == nullptr;
    TimelineViewController::awakeFromNib();
    if (!first || !timelineContainer())
        return;
    // The edition places the scroll area itself, beside the window's left tool strip.
    if (QLayout* layout = view()->layout())
        layout->removeWidget(timelineContainer());
    // A layout left on the view would go on setting geometry against the placer. Deleting it
    // leaves the widgets alone, as they belong to the view and not to the layout.
    delete view()->layout();
    laneHeaders_ = new TimelineLaneHeaders(*timelineView(), *timelineContainer(), view());
    // No pointer is kept because the view owns the placer. The headers must be made first, as the
    // placer sets their geometry in its constructor.
    new ContainerPlacer(view(), timelineContainer(), laneHeaders_);
    // The edition's horizontal scroller is of the regular size whatever its knob.
    if (horzScroller())
        horzScroller()->setFixedHeight(TimelineScrollerDressing::kRegularThickness);
}

QRect HBTimelineViewController::timelineContainerFrame(QSize viewSize)
{
    // The 55 is the 53 on the left plus the 2 on the right. A view narrower than that, say 40,
    // gets width 0 instead of -15.
    return { 53, 0, std::max(0, viewSize.width() - 55), viewSize.height() };
}

QString HBTimelineViewController::musicBackgroundName(int64_t trackIndex, bool selected)
{
    // Only index 0 gets the music pictures; every other index gets the sound ones.
    if (trackIndex == 0)
        return selected ? QStringLiteral("TL_Music_Background_Selected.png")
                        : QStringLiteral("TL_Music_Background.png");
    return selected ? QStringLiteral("TL_Sound_Background_Selected.png") : QStringLiteral("TL_Sound_Background.png");
}

QString HBTimelineViewController::titleBackgroundName(int64_t trackIndex, bool selected)
{
    // Both title lanes use the same base name, and the second lane's files carry a 2 at the end.
    if (trackIndex == 0)
        return selected ? QStringLiteral("TL_Title_Background_Selected.png")
                        : QStringLiteral("TL_Title_Background.png");
    return selected ? QStringLiteral("TL_Title_Background_Selected2.png") : QStringLiteral("TL_Title_Background2.png");
}

QString HBTimelineViewController::quartzForegroundName(int64_t imageCount)
{
    if (imageCount == 1)
        return QStringLiteral("Kenburns.png");
    if (imageCount == 2)
        return QStringLiteral("Trans.png");
    // Reached for every count other than 1 and 2, so 0 and 3 both give this picture.
    return QStringLiteral("Style.png");
}

QString HBTimelineViewController::musicSettingName(int64_t trackIndex)
{
    return trackIndex == 0 ? QStringLiteral("Music_Setting.png") : QStringLiteral("Sound_Setting.png");
}

QString HBTimelineViewController::subtitleSettingName(int64_t trackIndex)
{
    return trackIndex == 0 ? QStringLiteral("Subtitle_Setting.png") : QStringLiteral("Subtitle2_Setting.png");
}

std::optional<QImage> HBTimelineViewController::timelineImageForTransitionBackground()
{
    // Transitions, themes and motions share one normal picture and one selected picture, so a
    // change to either file shows on all three kinds.
    return skin(QStringLiteral("TL_Motion_Normal.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForThemesBackground()
{
    return skin(QStringLiteral("TL_Motion_Normal.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForMotionBackground()
{
    return skin(QStringLiteral("TL_Motion_Normal.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForSelectedTransitionBackground()
{
    return skin(QStringLiteral("TL_Motion_Selected.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForSelectedThemesBackground()
{
    return skin(QStringLiteral("TL_Motion_Selected.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForSelectedMotionBackground()
{
    return skin(QStringLiteral("TL_Motion_Selected.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForMovieBackground()
{
    return skin(QStringLiteral("TL_Media_Background_Normal.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForSelectedMovieBackground()
{
    return skin(QStringLiteral("TL_Media_Background_Selected.png"));
}

std::optional<QImage> HBTimelineViewController::timelineNormalMusicBackground(int64_t trackIndex)
{
    return skin(musicBackgroundName(trackIndex, false));
}

std::optional<QImage> HBTimelineViewController::timelineSelectedMusicBackground(int64_t trackIndex)
{
    return skin(musicBackgroundName(trackIndex, true));
}

std::optional<QImage> HBTimelineViewController::timelineNormalTitleBackground(int64_t trackIndex)
{
    return skin(titleBackgroundName(trackIndex, false));
}

std::optional<QImage> HBTimelineViewController::timelineSelectedTitleBackground(int64_t trackIndex)
{
    return skin(titleBackgroundName(trackIndex, true));
}

QString HBTimelineViewController::timelineForgroundPathForQuartzView(int64_t imageCount)
{
    // The foreground answers hand out a path in the skin, not a loaded image as the background
    // answers do.
    return KDSkin::imagePathNamed(quartzForegroundName(imageCount));
}

QString HBTimelineViewController::timelineForgroundPathForTitleView()
{
    return KDSkin::imagePathNamed(QStringLiteral("Title.png"));
}

QString HBTimelineViewController::timelineForgroundPathForMusicView()
{
    return KDSkin::imagePathNamed(QStringLiteral("Music.png"));
}

QString HBTimelineViewController::timelineForgroundPathForSoundView()
{
    return KDSkin::imagePathNamed(QStringLiteral("Sound.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForImageSettingButton()
{
    return skin(QStringLiteral("Image_Setting.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForEffectSettingButton()
{
    return skin(QStringLiteral("Effect_Setting.png"));
}

std::optional<QImage> HBTimelineViewController::timelineImageForMusicSettingButton(int64_t trackIndex)
{
    return skin(musicSettingName(trackIndex));
}

std::optional<QImage> HBTimelineViewController::timelineImageForSubtitleSettingButton(int64_t trackIndex)
{
    return skin(subtitleSettingName(trackIndex));
}
