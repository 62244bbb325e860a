/*
 * Gathers substitute photos by walking outwards from a composer, one side at a time, until enough
 * are found or both sides run out.
 */
#include "GFTemplateTransitionImages.h"

std::vector<QImage> templateTransitionImages(
    int64_t index, int64_t count, int64_t missing, const std::function<std::vector<QImage>(int64_t)>& imagesAt)
{
    std::vector<QImage> images;
    const auto enough = [&] { return static_cast<int64_t>(images.size()) >= missing; };
    const auto take = [&](int64_t at) {
        for (QImage& image : imagesAt(at))
            images.push_back(std::move(image));
    };
    int64_t lo = index - 3;
    int64_t hi = index + 3;
    // With index 5 and count 12 the order is 2, 8, 10; then lo is 0 and hi is 12, which ends the
    // search.
    for (;;) {
        if (lo > 0) {
            take(lo);
            lo -= 2;
        }
        if (enough())
            break;
        if (hi < count) {
            take(hi);
            hi += 2;
        }
        if (enough())
            break;
        if (lo <= 0 && hi >= count)
            break;
    }
    return images;
}
