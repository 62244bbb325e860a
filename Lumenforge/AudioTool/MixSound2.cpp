/*
 * Sums in 32 bits before limiting, so 30000 + 10000 is stored as 32767 rather than wrapping to a
 * negative sample.
 */
#include "MixSound2.h"

#include <algorithm>

extern "C" void MixSound2(int16_t* destination, const int16_t* source, int size)
{
    const int count = size / 2;
    for (int i = 0; i < count; ++i) {
        const int32_t sum = int32_t(destination[i]) + int32_t(source[i]);
        destination[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
    }
}
