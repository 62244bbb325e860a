#pragma once
// The clip views of one lane, in the order of the lane's clips: lookups by index and by view,
// insertion, removal (the view stops following its model item first) and laying them out.

#include <IndexSet.h>

#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

class TLMediaView;

template <typename View>
class TLClipViewList {
public:
    int64_t size() const { return static_cast<int64_t>(views_.size()); }

    View* at(int64_t index) const
    {
        return index >= 0 && index < size() ? views_[static_cast<size_t>(index)].get() : nullptr;
    }

    int64_t indexOf(const TLMediaView* view) const
    {
        for (size_t i = 0; i < views_.size(); ++i) {
            if (views_[i].get() == view)
                return static_cast<int64_t>(i);
        }
        return mv::kNotFound;
    }

    View* insert(int64_t index, std::unique_ptr<View> view)
    {
        View* made = view.get();
        views_.insert(views_.begin() + index, std::move(view));
        return made;
    }

    // False when there is no view at `index`.
    bool remove(int64_t index)
    {
        View* view = at(index);
        if (!view)
            return false;
        view->setObservedObj(nullptr);
        views_.erase(views_.begin() + index);
        return true;
    }

    template <typename FrameAt>
    void layout(FrameAt frameAt)
    {
        for (size_t i = 0; i < views_.size(); ++i)
            views_[i]->setFrame(frameAt(static_cast<int64_t>(i)));
    }

private:
    std::vector<std::unique_ptr<View>> views_;
};
