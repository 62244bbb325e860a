#pragma once
// Mixing of signed 16-bit samples: adds a source into a destination with saturation.

#include <cstdint>

extern "C" {

// Adds `size / 2` samples of `source` into `destination`, each sum limited to -32768..32767;
// nothing when `size` (bytes) is below 2.
void MixSound2(int16_t* destination, const int16_t* source, int size);
}
