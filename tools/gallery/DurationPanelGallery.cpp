/*
 * Builds a timeline of up to four photos and a title, asks it to open its duration panel over each
 * kind of item, and paints the panel onto a grab of the timeline. The controller makes the panel
 * through a factory that also leaves a plain pointer here, which is how the pictures reach it.
 * Media must be in the tracks before the timeline view is updated, and events run after each
 * request before the panel is grabbed.
 */
#include "DurationPanelGallery.h"

#include <HBTimelineViewController.h>
#include <JYConfig.h>
#include <KDSlideshow.h>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QuartzManager.h>
#include <TLSettingWindowController.h>
#include <TLTimeLineView.h>
#include <UserDefaults.h>

namespace {

// The timeline with the panel over it, as the window system would frame it: a title bar with the
// window's title above the panel's body.
QImage panelOverTimeline(QWidget& timeline, TLSettingWindowController& panel, QPoint at)
{
    waitForTimelinePhotos(timeline);
    // The timeline and the panel are grabbed separately and joined here, so neither has to be on
    // screen.
    QImage picture = timeline.grab().toImage();
    const QImage body = panel.grab().toImage();
    constexpr int kTitleBar = 22;
    QPainter painter(&picture);
    // The frame is the panel's body plus the title bar: a body of 200 by 100 gives 200 by 122.
    // Adding 3 to all four edges below moves the shadow without resizing it.
    const QRect frame(at, QSize(body.width(), body.height() + kTitleBar));
    painter.fillRect(frame.adjusted(3, 3, 3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(QRect(at, QSize(body.width(), kTitleBar)), QColor(0xd8, 0xd8, 0xd8));
    painter.setPen(Qt::black);
    painter.drawText(QRect(at, QSize(body.width(), kTitleBar)), Qt::AlignCenter, panel.windowTitle());
    painter.drawImage(at + QPoint(0, kTitleBar), body);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are cut
    // by one to keep it inside the frame.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    return picture;
}

} // namespace

GallerySheet durationPanelSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    JYConfig::setImageDefaultDuration(4);
    JYConfig::setTransitionDefaultDuration(2);
    GallerySheet sheet(QStringLiteral("TLSettingWindowController"));

    auto slideshow = std::make_shared<KDSlideshow>();
    TLSettingWindowController* panel = nullptr;
    TimelineViewController::Parts parts;
    // The caller owns the panel; the pointer kept here is only borrowed and stays null until the
    // factory runs, hence the tests before each picture.
    parts.makeDurationPanel = [&panel]() -> std::unique_ptr<TimelineDurationPanel> {
        auto made = TLSettingWindowController::windowController();
        // Lets the panel be shown and laid out as usual without a window appearing on the desktop.
        made->setAttribute(Qt::WA_DontShowOnScreen);
        panel = made.get();
        return made;
    };
    auto controller = TimelineViewController::timelineViewController<HBTimelineViewController>(slideshow, parts);
    QWidget* view = controller->view();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(760, static_cast<int>(controller->timelineFrameHeight()) + 40);
    view->show();

    QStringList photos = QuartzManager::effectQuartzResourceManager()->previewImages();
    // Doubles the list until it holds at least four: one photo becomes two, then four, while three
    // become six, of which four are used. An empty list skips the loop, which would otherwise
    // never end.
    while (!photos.isEmpty() && photos.size() < 4)
        photos += photos;
    for (const QString& photo : photos.mid(0, 4))
        slideshow->videoTrack()->addImage(photo);
    const auto titles = QuartzManager::subtitleQuartzResourceManager()->quartzNamesByType(QStringLiteral("Titles"));
    if (titles && !titles->isEmpty())
        slideshow->firstTitleTrack()->insertTitle(titles->first(), 1, 2.5);
    controller->timelineView()->updateTimelineView();
    QApplication::processEvents();

    controller->timelineSettingDurationForTitleViewAtIndex(0, 0);
    QApplication::processEvents();
    if (panel) {
        sheet.add(QStringLiteral("over a 2.5 s title"), panelOverTimeline(*view, *panel, QPoint(185, 125)));
        panel->close();
    }
    controller->timelineSettingDurationForQuartzViewAtIndex(1);
    QApplication::processEvents();
    if (panel) {
        sheet.add(QStringLiteral("over a 4 s effect object"), panelOverTimeline(*view, *panel, QPoint(190, 105)));
        // The panel stays open from the picture before, so the two differ only by the text in its
        // field.
        panel->textFiled()->setText(QStringLiteral("12.75"));
        sheet.add(QStringLiteral("12.75 typed"), panelOverTimeline(*view, *panel, QPoint(190, 105)));
        panel->close();
    }
    return sheet;
}
