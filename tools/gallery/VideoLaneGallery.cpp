/*
 * Draws the video lane of the timeline in four situations: at rest, with photos dragged over it,
 * with a transition dragged over it, and with a clip being widened. Photos are written to a
 * temporary folder, a fake storyboard refers to them, and a fake controller serves the root view
 * as data source and delegate. For each picture a new root view is built, put in its state by a
 * callback, and cropped to the lane. The global lane settings are made once, before the first view
 * exists.
 */
#include "VideoLaneGallery.h"

#include <FakeTimeline.h>
#include <TLConfig.h>
#include <TLDragDescription.h>
#include <TLImageView.h>
#include <TLMediaType.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLVideoTrackView.h>
#include <UserDefaults.h>

#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <functional>

namespace {

// The root view and the scroll area around it share this size, so the whole view is visible
// without scrolling.
constexpr int kWidth = 720;
constexpr int kHeight = 260;

// Four photos of plain colour shades, written where the slots can load them.
QStringList writePhotos(const QTemporaryDir& dir)
{
    const QColor colours[] = { QColor(0xd0, 0x70, 0x40), QColor(0x40, 0x90, 0xc0), QColor(0x60, 0xb0, 0x60),
                               QColor(0xb0, 0x60, 0xb0) };
    QStringList paths;
    for (int k = 0; k < 4; ++k) {
        QImage photo(120, 80, QImage::Format_RGB32);
        QPainter p(&photo);
        QLinearGradient shade(0, 0, 120, 80);
        shade.setColorAt(0, colours[k].lighter(140));
        // The factor 140 makes the colour 1.4 times lighter in one corner and as much darker in
        // the opposite one.
        shade.setColorAt(1, colours[k].darker(140));
        p.fillRect(photo.rect(), shade);
        // The painter must let go of the image before it is saved.
        p.end();
        paths << dir.filePath(QStringLiteral("photo%1.jpg").arg(k));
        photo.save(paths.back(), "JPG");
    }
    return paths;
}

// Dissolve a-b, a Ken Burns on b, Dissolve b-c, and a Ken Burns on d standing apart.
FakeStoryboard storyboard(const QStringList& photos)
{
    FakeStoryboard s;
    // The first two numbers run on from object to object: 0 + 3 = 3, 3 + 2 = 5, 5 + 3 = 8. The
    // third number matches the count of photos listed. The second photo's path stands in the first
    // three objects, which is how they share it.
    s.objects = {
        { QStringLiteral("Dissolve"), 0, 3, 2, { photos[0], photos[1] }, false },
        { QStringLiteral("Ken Burns"), 3, 2, 1, { photos[1] }, false },
        { QStringLiteral("Dissolve"), 5, 3, 2, { photos[1], photos[2] }, false },
        { QStringLiteral("Ken Burns"), 8, 2, 1, { photos[3] }, false },
    };
    return s;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it keeps the area outside the rounded corners
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The inset of half a pixel puts the edges on pixel centres: a width of 30 is filled from 0.5
    // to 29.5.
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    return image;
}

// The application's side, handing out the effect and photo skins as the skin does.
class SkinnedController : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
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

// The root view over the storyboard, its video lane holding a clip view per object, drawn after
// `pose` has put the lane in a state.
QImage lane(const QStringList& photos, const std::function<void(TLVideoTrackView&)>& pose)
{
    // Declared before the scroll area and so destroyed after it: the view keeps using the
    // controller until it is gone itself.
    SkinnedController fake(storyboard(photos));
    QScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* view = new TLTimeLineView;
    view->resize(kWidth, kHeight);
    view->setDatasource(&fake);
    view->setDelegate(&fake);
    // From here on the scroll area owns the view and deletes it.
    area.setWidget(view);
    area.resize(kWidth, kHeight);
    area.show();
    // Needs the view, so it can't be set earlier, and it is in place before loading starts.
    fake.visibleArea = [view] { return view->visibleRect(); };
    view->loadView();
    view->updateTimelineView();
    auto* video = static_cast<TLVideoTrackView*>(view->videoTrackView());
    for (int64_t i = 0; i < static_cast<int64_t>(fake.storyboard.objects.size()); ++i)
        video->insertSubviewAtIndex(i);
    // The second update follows the insertion of the clip views, so that the pose finds them with
    // their final frames.
    view->updateTimelineView();
    pose(*video);
    // The photos arrive after the views are laid out; without the wait the slots could be drawn
    // empty.
    waitForTimelinePhotos(*view);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    view->render(&image);
    // The lane's frame counts upwards from the bottom, so bottom() is its upper edge on screen. A
    // frame from 100 to 180 gives row 260 - 180 - 10 = 70 and a height of 80 + 20 = 100, which
    // leaves a margin of 10 above and below.
    return image.copy(0, kHeight - static_cast<int>(video->frame().bottom()) - 10, kWidth,
                      static_cast<int>(video->frame().height()) + 20);
}

QPointF at(const TLVideoTrackView& lane, int64_t index, double fraction)
{
    // The object must already have its view. A fraction above 1 gives a point to the right of it.
    const QRectF f = lane.quartzViewAtIndex(index)->frame();
    return { f.left() + fraction * f.width(), f.center().y() };
}

TLDragDescription drag(int32_t kind, const QString& name = {})
{
    TLDragDescription d;
    d.fileTypes = { kind };
    // An effect has no file, but its empty path keeps the list as long as the list of types.
    d.filePaths = { kind == TLMediaTypeEffect ? QString() : QStringLiteral("/in/photo.jpg") };
    if (!name.isEmpty())
        d.quartzNames = { name };
    return d;
}

} // namespace

GallerySheet videoLaneSheet()
{
    // Swapped before the settings below are made, so that whatever they store goes to memory.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TLConfig::setPixelsPerSecond(36.0);
    TLConfig::setSelectedColor(QColor(250, 200, 60));
    TLConfig::setSingleQuartzSupportRightScale(true);
    TLConfig::setSupportThemes(true);
    TLConfig::setStretchImage(true);
    TLConfig::setShowEffectTitle(true);
    // The folder and its photos last until the function returns, after the last lane has been
    // drawn.
    const QTemporaryDir dir;
    const QStringList photos = writePhotos(dir);

    GallerySheet sheet(QStringLiteral("TLVideoTrackView"));
    sheet.add(QStringLiteral("a motion on the photo two transitions share; a motion apart"),
              lane(photos, [](TLVideoTrackView&) { }));
    // Object 2 shows the second and the third photo; 0.75 of its width is the middle of the right
    // half, where the third one lies.
    sheet.add(QStringLiteral("photos dragged over the third photo: the insertion line before it"),
              lane(photos, [](TLVideoTrackView& v) { v.mediaDraggingUpdated(drag(TLMediaTypeImage), at(v, 2, 0.75)); }));
    sheet.add(QStringLiteral("a transition dragged over the last motion: the two photos it would join"),
              lane(photos, [](TLVideoTrackView& v) {
                  v.mediaDraggingUpdated(drag(TLMediaTypeEffect, QStringLiteral("Dissolve")), at(v, 3, 0.5));
              }));
    sheet.add(QStringLiteral("the first motion selected, its right edge dragged: the new extent"),
              lane(photos, [](TLVideoTrackView& v) {
                  // The object is selected first, then its edge is pulled to 1.6 times its width,
                  // so 0.6 of a width past the old right edge.
                  v.selectIndex(1, mv::kNotFound);
                  v.scaleRightBound(at(v, 1, 1.6));
              }));
    return sheet;
}
