#include "ProjectMerge.h"

#include <Localization.h>
#include <MainThread.h>

#include <QCoreApplication>

#include <chrono>

ProjectMerge::ProjectMerge(SlideshowArrayPtr live, std::vector<KDSlideshowPtr> opened, MergeProgress& progress,
                           RunningWorkRegistry* registry, std::function<void()> finished)
    : live_(std::move(live))
    , opened_(std::move(opened))
    , progress_(progress)
    , onFinished_(std::move(finished))
{
    if (registry)
        registration_.emplace(*registry, *this);
    thread_ = std::jthread([this] { run(); });
}

ProjectMerge::~ProjectMerge()
{
    waitUntilFinished();
    registration_.reset();
}

void ProjectMerge::waitUntilFinished()
{
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id())
        return;
    // The worker shows the sheet and tells the window's views of its changes by calls that wait
    // for the main thread: waited for there, as the program ends or another project comes in, it
    // is given those calls until it is done, where both threads waited for each other for ever.
    if (mv::isMainThread()) {
        while (!finished_.load()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    thread_.join();
}

void ProjectMerge::run()
{
    progress_.start(mv::localizedString(QStringLiteral("Lan_WaitingTip")));
    if (const auto first = live_->at(0); first && !opened_.empty())
        first->copyFromSlideshow(*opened_.front());
    if (opened_.size() >= 2) {
        live_->removeAfterFirst();
        live_->append(std::vector<KDSlideshowPtr>(opened_.begin() + 1, opened_.end()));
    }
    opened_.clear();
    progress_.close();
    finished_.store(true);
    if (onFinished_)
        onFinished_();
}
