#pragma once
// Copies an opened project into the live slideshows on a worker of its own, under the progress
// sheet: the first slideshow track by track into the live first one (its observers follow on
// the worker), and, when the project holds more, the live slideshows after the first replaced
// by the project's. Registered as running work while it lives, so shut-down waits for it.

#include "DocumentPorts.h"
#include "RunningWork.h"
#include "SlideshowArray.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class ProjectMerge final : public RunningWork {
public:
    // `finished` runs on the worker once the copy is done and the sheet is closed.
    ProjectMerge(SlideshowArrayPtr live, std::vector<KDSlideshowPtr> opened, MergeProgress& progress,
                 RunningWorkRegistry* registry, std::function<void()> finished);
    ~ProjectMerge() override;

    bool isFinished() const { return finished_.load(); }

    // The copy is not interrupted: it is short, and half a project would be worse.
    void cancel() override { }
    void waitUntilFinished() override;
    QString unfinishedOutput() const override { return {}; }

private:
    void run();

    SlideshowArrayPtr live_;
    std::vector<KDSlideshowPtr> opened_;
    MergeProgress& progress_;
    std::function<void()> onFinished_;
    std::atomic<bool> finished_ {false};
    std::optional<RunningWorkRegistration> registration_;
    std::jthread thread_;
};
