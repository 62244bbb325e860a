#pragma once
// The desktop's on-screen windows, front to back, for picking one to record. The program's list
// reads the X11 window manager's client list where there is one; elsewhere it is empty.

#include "RegionPicker.h"

#include <memory>
#include <vector>

class DesktopWindowList {
public:
    virtual ~DesktopWindowList() = default;
    virtual std::vector<RegionPicker::DesktopWindow> onScreenWindows() = 0;

    // The program's list.
    static std::shared_ptr<DesktopWindowList> systemList();
};
