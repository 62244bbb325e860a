#pragma once
// Plain stand-ins for the window's parts that are not given: the skin's background of each
// part with its name, doing nothing else.

#include "MainWindowParts.h"

MainWindowPartMakers placeholderPartMakers();

// Fills the makers that are empty with the stand-ins.
MainWindowPartMakers withPlaceholders(MainWindowPartMakers makers);
