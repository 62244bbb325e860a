#pragma once
// The composition input keys as the render library sets them: the catalogue's own constants
// (InputParamPercent, InputParamBeginX, inputImageKey(n), ...), so that the two never differ.

#include <QLatin1String>
#include <QuartzInputKeys.h>

// The application image a photo input gets when the object has no photo at that place.
inline constexpr QLatin1String GFBlankImageName("Blank.png");
