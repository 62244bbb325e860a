/*
 * Passes the program's transport calls to the preview controller it owns, and the controller's
 * reports on to the tool bar while one is set. The bar pointer is atomic because progress and end
 * of play arrive on the frame clock thread, while setDelegate may change it from another.
 */
#include "PreviewPart.h"

#include "ToolBarPart.h"

#include <OVQConfig.h>

PreviewPart::PreviewPart(KDSlideshowPtr slideshow)
    : controller_(KDPlayerViewController::viewController(
          slideshow, KDPlayerViewController::Services {nullptr, [] { return OVQConfig::isRXTarget(); }, {}, {}}))
    , contentWatch_(std::make_unique<SlideshowContentWatch>(slideshow, [this] { controller_->showStillFrame(); }))
{
    controller_->setDelegate(this);
}

PreviewPart::~PreviewPart()
{
    // Order matters: the watch goes first because its callback uses the controller, then the
    // report path is cut, and the controller goes last.
    contentWatch_.reset();
    controller_->setDelegate(nullptr);
    bar_.store(nullptr);
    controller_.reset();
}

QWidget* PreviewPart::view()
{
    return controller_->view();
}

void PreviewPart::setDelegate(MainToolPart* toolBar)
{
    auto* part = dynamic_cast<ToolBarPart*>(toolBar);
    if (!part) {
        // The bar may go next: nothing plays, so nothing reports.
        if (controller_->isRunning())
            controller_->stop();
    }
    // A null tool bar, or one that is not a ToolBarPart, leaves no bar, and later reports are
    // dropped.
    bar_.store(part ? &part->bar() : nullptr);
}

void PreviewPart::setCanUpdate(bool canUpdate)
{
    // Asking player() rather than view() avoids loading the view just to set a flag; before
    // loading, the call does nothing.
    if (GFTimelinePlayerView* player = controller_->player())
        player->setCanUpdate(canUpdate);
}

bool PreviewPart::isRunning() const
{
    return controller_->isRunning();
}

void PreviewPart::play()
{
    controller_->play();
}

void PreviewPart::pause()
{
    controller_->pause();
}

void PreviewPart::stop()
{
    controller_->stop();
}

void PreviewPart::seekTo(double seconds)
{
    controller_->seekTo(seconds);
}

void PreviewPart::fullScreen()
{
    controller_->fullScreen();
}

void PreviewPart::clear()
{
    controller_->clear();
}

void PreviewPart::loadDataFromQuartzIndex(int64_t begin, int64_t end)
{
    controller_->loadDataFromQuartzIndex(begin, end);
}

void PreviewPart::blankScreen()
{
    if (GFTimelinePlayerView* player = controller_->player())
        player->blankScreen();
}

void PreviewPart::playerViewControllerProgress(KDPlayerViewController*, double progress)
{
    // One load serves both the test and the call, so a change by setDelegate in between cannot
    // turn the tested pointer into null.
    if (MiddleToolViewController* bar = bar_.load())
        bar->playerViewControllerProgress(progress);
}

void PreviewPart::playerViewControllerDidCompleted(KDPlayerViewController*)
{
    if (MiddleToolViewController* bar = bar_.load())
        bar->playerViewControllerDidCompleted();
}

void PreviewPart::playerViewControllerFullScreenDidPlayed(KDPlayerViewController*)
{
    if (MiddleToolViewController* bar = bar_.load())
        bar->playerViewControllerFullScreenDidPlayed();
}

void PreviewPart::playerViewControllerFullScreenDidPaused(KDPlayerViewController*)
{
    if (MiddleToolViewController* bar = bar_.load())
        bar->playerViewControllerFullScreenDidPaused();
}
