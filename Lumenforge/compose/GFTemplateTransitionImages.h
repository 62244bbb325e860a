#pragma once
// The photos a template transition borrows for the inputs its storyboard object does not fill:
// the prepared photos of the composers three places before and after it, then farther out in
// steps of two, alternating, until enough are found (composer 0 is never used).

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

// `imagesAt` answers the prepared photos of the composer at an index (none while it is not
// loaded). The answer may hold more than `missing` photos.
std::vector<QImage> templateTransitionImages(
    int64_t index, int64_t count, int64_t missing, const std::function<std::vector<QImage>(int64_t)>& imagesAt);
