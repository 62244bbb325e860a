#include "ProjectMerge.h"

#include <Localization.h>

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
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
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
