/*
 * Draws a timeline's parts into one gallery sheet from fake storyboards. timelineSheet() first
 * sets the shared TLConfig look, then builds a Timeline per storyboard, changes its zoom, slider
 * or selection and adds its scroll area as a picture. Smaller parts are painted straight into
 * images, mostly through picture(), which hands a YUpPainter to a callback. TLConfig holds static
 * settings, so the order of steps matters: ruler() sets its two switches to true again after use,
 * while effectClips() turns on three of its own and comes late in the sheet.
 */
#include "TimelineGallery.h"

#include <FakeTimeline.h>
#include <NSViewCategory.h>
#include <TLConfig.h>
#include <TLImageView.h>
#include <TLQuartzView.h>
#include <TLRulerView.h>
#include <TLTimeLineView.h>
#include <TLTransitionCell.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <set>

namespace {

constexpr int kVisibleWidth = 560;
constexpr int kViewHeight = 260;

// The timeline's look as the skin sets it at start-up.
void configure()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    // At 18 px/s the 560 px wide view shows about 31 s (560 / 18).
    TLConfig::setPixelsPerSecond(18.0);
    TLConfig::setUseRuler(true);
    TLConfig::setRulerUp(true);
    TLConfig::setRulerTextFontSize(9.0f);
    TLConfig::setRulerTextColor(QColor(200, 200, 205));
    TLConfig::setRulerLineColor(QColor(140, 140, 150));
    TLConfig::setSliderColor(QColor(230, 60, 50));
    TLConfig::setSelectedColor(QColor(250, 200, 60));
}

// A root view in its scroll area over a storyboard, its lanes holding the storyboard's clips.
struct Timeline {
    // Order counts here: the view gets its data source and delegate before loadView(), the lanes
    // must exist before they take clip times, and updateTimelineView() follows the times so that
    // the layout uses them.
    explicit Timeline(FakeStoryboard storyboard)
        : fake(std::move(storyboard))
    {
        area.setAttribute(Qt::WA_DontShowOnScreen);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view = new TLTimeLineView;
        view->resize(kVisibleWidth, kViewHeight);
        view->setDatasource(&fake);
        view->setDelegate(&fake);
        area.setWidget(view);
        area.resize(kVisibleWidth, kViewHeight);
        area.show();
        TLTimeLineView* v = view;
        fake.visibleArea = [v] { return v->visibleRect(); };
        view->loadView();
        view->videoTrackView()->setClipTimes(fake.storyboard.objectTimes());
        const auto sounds = view->audioTrackGroup();
        for (size_t i = 0; i < sounds.size(); ++i)
            sounds[i]->setClipTimes(fake.storyboard.audioTimes(static_cast<int64_t>(i)));
        const auto titles = view->titleTrackGroup();
        for (size_t i = 0; i < titles.size(); ++i)
            titles[i]->setClipTimes(fake.storyboard.titleTimes(static_cast<int64_t>(i)));
        view->updateTimelineView();
        view->showSlider();
    }

    // Members die in reverse order: the scroll area, which owns the view since setWidget(),
    // deletes it while fake, its data source and delegate, still lives. The view was given the
    // address of fake, so a Timeline must stay where it was built; the QScrollArea member already
    // forbids copying.
    FakeTimelineController fake;
    QScrollArea area;
    TLTimeLineView* view = nullptr;
};

// Works on its own copy and replaces what tracks 0 and 1 of both kinds held; the storyboard's
// photos and effects stay as passed in.
FakeStoryboard withSoundAndTitles(FakeStoryboard s)
{
    s.audioTracks[0] = { FakeAudioItem { 0.5, 0.0, 6.0, 20.0, QStringLiteral("/music/a.mp3") } };
    s.audioTracks[1] = { FakeAudioItem { 7.0, 0.0, 4.0, 20.0, QStringLiteral("/music/voice.m4a") } };
    s.titleTracks[0] = { FakeTitleItem { 1.0, 3.0, QStringLiteral("Banner"), { QStringLiteral("Hello") } } };
    s.titleTracks[1] = { FakeTitleItem { 8.0, 3.0, QStringLiteral("Credits"), { QStringLiteral("The end") } } };
    return s;
}

// Runs the callback at once on a dark ground and returns the finished image. The wrapper gets the
// picture's height because counting y from the bottom needs it: in a 60 px picture a rectangle at
// y 40, 20 high, touches the top edge.
QImage picture(QSize size, const std::function<void(YUpPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x24, 0x25, 0x28));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUp(painter, size.height());
    draw(yUp);
    return image;
}

// The two style switches are static, so they are changed for this one picture and then set to true
// again, the values configure() gave them. This works because picture() calls the lambda before it
// returns. Without the reset a plain or lower ruler would carry over into whatever is drawn next.
QImage ruler(double pps, bool useRuler, bool rulerUp)
{
    TLConfig::setUseRuler(useRuler);
    TLConfig::setRulerUp(rulerUp);
    FakeTimelineController fake;
    TLRulerView view;
    view.setPixelsPerSecond(pps);
    view.setFrame(QRectF(0, 0, 520, 24));
    QImage image = picture(QSize(520, 24), [&](YUpPainter& p) { view.paint(p, fake); });
    TLConfig::setUseRuler(true);
    TLConfig::setRulerUp(true);
    return image;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first; the rounded corners then stay
    // see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    return image;
}

// A controller that also hands out the effect and photo skins, as the application's skin does.
class SkinnedController : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    // Selected skins are taller than normal ones, 30 against 26 for effects and 64 against 60 for
    // photos, so selection changes the skin's size as well as its colour.
    std::optional<QImage> timelineImageForTransitionBackground() override { return solid({ 30, 26 }, { 0x4a, 0x6d, 0x94 }); }
    std::optional<QImage> timelineImageForSelectedTransitionBackground() override
    {
        return solid({ 30, 30 }, { 0xe0, 0x8a, 0x2e });
    }
    std::optional<QImage> timelineImageForMotionBackground() override { return solid({ 30, 26 }, { 0x3f, 0x86, 0x5a }); }
    std::optional<QImage> timelineImageForSelectedMotionBackground() override
    {
        return solid({ 30, 30 }, { 0xe0, 0x8a, 0x2e });
    }
    QImage timelineNormalImageBackground() override { return solid({ 30, 60 }, { 0x55, 0x58, 0x60 }); }
    QImage timelineSelectedImageBackground() override { return solid({ 30, 64 }, { 0xfa, 0xc8, 0x3c }); }
};

// A thumbnail: a sky over a field with a sun, 3 : 2.
QImage landscape()
{
    QImage image(90, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 90, 36), QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(QRect(0, 36, 90, 24), QColor(0x4c, 0x8c, 0x3a));
    p.setBrush(QColor(0xff, 0xd9, 0x4a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(70, 14), 8, 8);
    return image;
}

// The effect objects of storyboard K as clip views, their photos in slot views shared across
// neighbours, the Ken Burns clip selected, and the outline of a clip being trimmed.
QImage effectClips()
{
    TLConfig::setSupportThemes(true);
    TLConfig::setStretchImage(true);
    TLConfig::setShowEffectTitle(true);
    SkinnedController fake(FakeStoryboard::K());
    TLTimeLineView view;
    view.resize(560, 130);
    view.setDatasource(&fake);
    view.setDelegate(&fake);
    view.loadView();
    view.updateTimelineView();
    // A lane that holds the hand-made clips and answers lookups by index and by view from its own
    // list. With it a clip can find its neighbours, though the view's own lanes were never given
    // these clips.
    struct Lane : TLTrackView {
        Lane()
            : TLTrackView(TLLaneKind::Video)
        {
        }
        std::vector<std::unique_ptr<TLQuartzView>> views;
        TLMediaView* clipViewAtIndex(int64_t i) const override
        {
            // An index off either end gives null, which covers the neighbour a first or last clip
            // does not have.
            return i >= 0 && i < static_cast<int64_t>(views.size()) ? views[static_cast<size_t>(i)].get() : nullptr;
        }
        int64_t indexOfClipView(const TLMediaView* v) const override
        {
            for (size_t i = 0; i < views.size(); ++i) {
                if (views[i].get() == v)
                    return static_cast<int64_t>(i);
            }
            return mv::kNotFound;
        }
    } lane;
    const double pps = 40.0;
    const std::vector<TLTimeRange> times = fake.storyboard.objectTimes();
    const QRectF effectBand = fake.timelineFrameForEffectTrackView();
    for (size_t q = 0; q < times.size(); ++q) {
        auto clip = std::make_unique<TLQuartzView>();
        clip->setTimelineView(&view);
        clip->setTrackView(&lane);
        clip->setQuartzName(fake.storyboard.objects[q].quartzName);
        clip->setMaxImageViewCount(fake.storyboard.objects[q].needImageCount);
        // Seconds become pixels at 40 px/s after a 10 px margin: a clip from 3 s lasting 2 s gets
        // x 130 and width 80.
        clip->setFrame(QRectF(10 + times[q].start * pps, 10, times[q].duration * pps, 70 + effectBand.height()));
        lane.views.push_back(std::move(clip));
    }
    // A pass of its own, because a slot may be shared with a neighbour: all clips must be in the
    // lane before slots are inserted, or a lookup for the next clip would give null.
    for (size_t q = 0; q < lane.views.size(); ++q) {
        for (int64_t i = 0; i < lane.views[q]->maxImageViewCount(); ++i)
            lane.views[q]->insertImageViewAt(i, static_cast<int64_t>(q));
    }
    for (auto& clip : lane.views)
        clip->resizeImageViewBeginFrom(0);
    const QImage thumb = landscape();
    // Clip 1 is selected and clip 2 gets the outline, so the storyboard must have at least three
    // objects.
    lane.views[1]->setIsSelected(true);
    TLPromptView prompt;
    prompt.setFrame(lane.views[2]->frame());
    return picture(QSize(520, 130), [&](YUpPainter& p) {
        for (auto& clip : lane.views) {
            clip->paint(p);
            // Slots get their thumbnail after the clip has painted, scaled to the height of the
            // slot's own rectangle. A shared slot already has its image when the next clip reaches
            // it and is skipped. The height is at least 1 because scaling to 0 gives a null image.
            for (const auto& slot : clip->imageViews()) {
                if (slot->foregroundImage().isNull())
                    slot->setForegroundImage(thumb.scaledToHeight(
                        std::max(1, static_cast<int>(slot->foregroundRect().height())), Qt::SmoothTransformation));
            }
        }
        // Slots are painted after all clip bodies, so that no neighbour's body covers a shared
        // photo. The insertion reports true just the first time, so a slot held by three clips is
        // painted once.
        std::set<const TLImageView*> drawn;
        for (auto& clip : lane.views) {
            for (const auto& slot : clip->imageViews()) {
                if (drawn.insert(slot.get()).second)
                    slot->paint(p);
            }
        }
        prompt.paint(p);
    });
}

} // namespace

GallerySheet timelineSheet()
{
    configure();
    GallerySheet sheet(QStringLiteral("Timeline"));

    {
        Timeline t(withSoundAndTitles(FakeStoryboard::K()));
        t.view->moveSliderToTime(5.0);
        // The picture has to be taken during this call: the same timeline is changed and added
        // again below, and it is gone at the end of the block.
        sheet.add(QStringLiteral("K: sound and titles, play-head at 5 s"), t.area);
        t.view->videoTrackView()->selectIndex(1, mv::kNotFound);
        // No move is under way, so the line's frame is set by hand: x from 9 s, y and height from
        // the lane's own clip area.
        t.view->audioTrackGroup()[0]->insertView().setFrame(
            TLInsertView::frameAtX(t.view->time2Pixel(9.0), t.view->audioTrackGroup()[0]->childOriginY(),
                                   t.view->audioTrackGroup()[0]->childHeight()));
        sheet.add(QStringLiteral("K: Ken Burns selected, insertion line on a sound lane"), t.area);
    }
    {
        Timeline t(FakeStoryboard::M());
        t.view->zoomBySliderProgress(100.0);
        t.view->moveSliderToTime(8.0);
        sheet.add(QStringLiteral("M: movie beside a transition, zoomed in (43.2 px/s)"), t.area);
    }
    {
        Timeline t(FakeStoryboard::T());
        t.view->zoomBySliderProgress(0.0);
        sheet.add(QStringLiteral("T: one transition, zoomed out (7.2 px/s)"), t.area);
    }
    {
        Timeline t(FakeStoryboard::Long(300));
        // Progress runs from 0 to 100 in these calls. The 30.24 px/s of two ruler strips below
        // lies 64 % of the way from the 7.2 captioned at 0 to the 43.2 captioned at 100 (7.2 +
        // 0.64 x 36).
        t.view->zoomBySliderProgress(64.0);
        t.view->moveSliderToTime(1000.0);
        sheet.add(QStringLiteral("300 photos, play-head at 16:40 in the middle"), t.area);
    }

    sheet.add(QStringLiteral("ruler 7.2 px/s, on top"), ruler(7.2, true, true));
    sheet.add(QStringLiteral("ruler 30.24 px/s, on top"), ruler(30.24, true, true));
    sheet.add(QStringLiteral("ruler 43.2 px/s, below"), ruler(43.2, true, false));
    sheet.add(QStringLiteral("ruler 30.24 px/s, plain"), ruler(30.24, false, false));

    for (const bool selected : { false, true }) {
        TLTransitionCell cell;
        cell.setCellWidth(60);
        cell.setCellHeight(40);
        cell.setIsSelected(selected);
        sheet.add(selected ? QStringLiteral("transition cell, selected") : QStringLiteral("transition cell"),
                  picture(QSize(60, 40), [&](YUpPainter& p) { cell.drawWithFrame(p, QRectF(0, 0, 60, 40)); }));
    }

    QImage badge(96, 64, QImage::Format_ARGB32_Premultiplied);
    badge.fill(QColor(0x4a, 0x6d, 0x94));
    NSViewCategory::drawNumber(12, badge);
    sheet.add(QStringLiteral("count badge"), badge);
    // One text in three widths, 200, 90 and 20 px, to show what is left of it as room runs out.
    sheet.add(QStringLiteral("fitted texts"), picture(QSize(200, 60), [](YUpPainter& p) {
                  const QString text = QStringLiteral("Summer holiday at the lake");
                  NSViewCategory::drawString(p, text, QRectF(0, 40, 200, 20), Qt::white, 12);
                  NSViewCategory::drawString(p, text, QRectF(0, 20, 90, 20), Qt::white, 12);
                  NSViewCategory::drawString(p, text, QRectF(0, 0, 20, 20), Qt::white, 12);
              }));
    sheet.add(QStringLiteral("K as clip views: photo b shared by three clips, Ken Burns selected, trim outline"),
              effectClips());
    sheet.add(QStringLiteral("thumbnail of a lost file"),
              NSViewCategory::thumbnailImageCreate(QStringLiteral("/nowhere/photo.jpg"), QSizeF(96, 64)));
    return sheet;
}
