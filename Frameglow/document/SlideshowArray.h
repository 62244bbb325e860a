#pragma once
// The project's list of slideshows. The program keeps one list for its whole run: every
// document that is made hands it on, so the slideshow the main window edits is never replaced.
// Each operation takes the list's lock for its own duration; a merge on a worker and the main
// thread may both reach the list.

#include <KDSlideshow.h>

#include <memory>
#include <mutex>
#include <vector>

class SlideshowArray {
public:
    std::vector<KDSlideshowPtr> slideshows() const;
    int64_t count() const;
    // Nothing for an index not below the count.
    KDSlideshowPtr at(int64_t index) const;

    void append(KDSlideshowPtr slideshow);
    void append(const std::vector<KDSlideshowPtr>& slideshows);
    // Keeps slideshow 0 only.
    void removeAfterFirst();
    // Hands the slideshows over and leaves the list empty.
    std::vector<KDSlideshowPtr> takeAll();

    // Empties every slideshow in place; the slideshow objects stay.
    void clearAll() const;

private:
    mutable std::mutex mutex_;
    std::vector<KDSlideshowPtr> slideshows_;
};

using SlideshowArrayPtr = std::shared_ptr<SlideshowArray>;
