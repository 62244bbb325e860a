#pragma once
// The library's version, as the library exports it.

extern const double ClipveilVersionNumber;
extern const char ClipveilVersionString[];
