/*
 * Builds a small slideshow behind a real timeline controller and pictures its view twice, first
 * filled, then with an effect selected and the slider at 7 s. The controller is made over the
 * still empty project; photos, audio and titles go in afterwards through the slideshow's tracks.
 * Pending events are processed before each picture, so that queued layout and repaints are done.
 */
#include "TimelineControllerGallery.h"

#include <HBTimelineViewController.h>
#include <JYConfig.h>
#include <KDSlideshow.h>
#include <QApplication>
#include <QScrollArea>
#include <QuartzManager.h>
#include <TLTimeLineView.h>
#include <UserDefaults.h>

GallerySheet timelineControllerSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    // The first-launch durations.
    JYConfig::setImageDefaultDuration(4);
    JYConfig::setTransitionDefaultDuration(2);
    GallerySheet sheet(QStringLiteral("TimelineViewController"));

    auto slideshow = std::make_shared<KDSlideshow>();
    // audioTrackAtIndex(1) is filled further down, so the slideshow needs a second audio track
    // before that.
    slideshow->addSoundTrack();
    TimelineViewController::Parts parts;
    auto controller = TimelineViewController::timelineViewController<HBTimelineViewController>(slideshow, parts);
    QWidget* view = controller->view();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(760, static_cast<int>(controller->timelineFrameHeight()) + 40);
    view->show();

    // The timeline follows the project as it fills.
    QStringList photos = QuartzManager::effectQuartzResourceManager()->previewImages();
    // Doubles the list until it has at least six names: four become eight, of which mid() takes
    // six. An empty list would never grow, hence the first test.
    while (!photos.isEmpty() && photos.size() < 6)
        photos += photos;
    for (const QString& photo : photos.mid(0, 6))
        slideshow->videoTrack()->addImage(photo);
    slideshow->audioTrackAtIndex(0)->addAudio(QStringLiteral("/music/Summer Song.mp3"), 24);
    slideshow->audioTrackAtIndex(1)->insertAudio(QStringLiteral("/recordings/Voice over.m4a"), 6, 9);
    const auto titles = QuartzManager::subtitleQuartzResourceManager()->quartzNamesByType(QStringLiteral("Titles"));
    // With a single template both titles use it, since first and last are then the same.
    if (titles && !titles->isEmpty()) {
        slideshow->firstTitleTrack()->insertTitle(titles->first(), 1, 5);
        slideshow->firstTitleTrack()->insertTitle(titles->last(), 12, 4);
    }
    controller->timelineView()->updateTimelineView();
    QApplication::processEvents();
    sheet.add(QStringLiteral("video, music, sound and title lanes"), *view);

    controller->timelineView()->videoTrackView()->selectIndex(1, mv::kNotFound);
    controller->timelineView()->moveSliderToTime(7.0);
    QApplication::processEvents();
    sheet.add(QStringLiteral("an effect selected, play-head at 7 s"), *view);
    return sheet;
}
