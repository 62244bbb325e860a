#include "KDKenburnsPlayer.h"

#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDVideoTrack.h>
#include <QuartzManager.h>

KDKenburnsPlayer::KDKenburnsPlayer(KDPlayerViewController::Services services)
    : slideshow_(std::make_shared<KDSlideshow>())
    , context_(std::make_unique<QObject>())
    , controller_(KDPlayerViewController::viewController(slideshow_, std::move(services)))
{
    controller_->setDelegate(this);
}

KDKenburnsPlayer::~KDKenburnsPlayer()
{
    controller_->setDelegate(nullptr);
    // The view's threads stop before the context that takes their reports goes.
    controller_.reset();
}

QWidget* KDKenburnsPlayer::view()
{
    return controller_->view();
}

bool KDKenburnsPlayer::startRendering()
{
    // The engine's tracks follow the slideshow's changes from the moment the view is made: it
    // is made before the played object is put in, or the engine would play an empty show.
    controller_->view();
    controller_->stop();
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    while (video->quartzObjectCount() > 0)
        video->removeObjectFromMediasAtIndex(video->quartzObjectCount() - 1);
    if (imagePath_.isEmpty()) {
        // Nothing to play: the end comes at once, so whoever waits for it is not left waiting.
        reportFinished();
        return false;
    }

    auto cell = std::make_shared<KDImage>();
    cell->setPath(imagePath_);
    cell->setInterpolation(interpolation_);
    cell->setBeginPosition(beginPosition_);
    cell->setEndPosition(endPosition_);
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(QuartzManager::kenburnsName());
    object->setNeedImageCount(1);
    object->setDuration(kDuration);
    object->setInterpolation(interpolation_);
    object->setBeginPosition(beginPosition_);
    object->setEndPosition(endPosition_);
    object->addImages({ cell });
    video->addQuartzObject(object);

    controller_->seekTo(0);
    controller_->play();
    return true;
}

void KDKenburnsPlayer::stopRendering()
{
    controller_->stop();
}

bool KDKenburnsPlayer::isRendering() const
{
    return controller_->isRunning();
}

KDQuartzObjectPtr KDKenburnsPlayer::playedObject() const
{
    return slideshow_->videoTrack()->quartzObjectAtIndex(0);
}

void KDKenburnsPlayer::playerViewControllerProgress(KDPlayerViewController*, double) { }

void KDKenburnsPlayer::playerViewControllerDidCompleted(KDPlayerViewController*)
{
    reportFinished();
}

void KDKenburnsPlayer::reportFinished()
{
    // From the engine's clock thread too: handed to the main thread without waiting.
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            if (delegate_)
                delegate_->kenburnsPlayerDidFinished(this);
        },
        Qt::QueuedConnection);
}
