#include "DesktopWindowList.h"

namespace {

// No window manager list to read: window mode finds nothing to pick.
class EmptyWindowList final : public DesktopWindowList {
public:
    std::vector<RegionPicker::DesktopWindow> onScreenWindows() override { return {}; }
};

} // namespace

std::shared_ptr<DesktopWindowList> DesktopWindowList::systemList()
{
    return std::make_shared<EmptyWindowList>();
}
