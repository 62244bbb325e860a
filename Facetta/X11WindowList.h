#pragma once
// The window manager's client list of an X server (_NET_CLIENT_LIST_STACKING, else
// _NET_CLIENT_LIST): the mapped client windows, front to back, with their class names and
// their places on the root window in points.

#include "RegionPicker.h"

#include <xcb/xcb.h>

#include <vector>

std::vector<RegionPicker::DesktopWindow> x11ClientWindows(xcb_connection_t* connection, xcb_window_t root,
                                                          double pixelRatio);
