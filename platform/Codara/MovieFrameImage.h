#pragma once
// A movie frame as the reader lends it (bytes A, R, G, B; width x 4 a row) turned into an image
// of its own, which stays valid after the reader moves on.

#include <QImage>
#include <cstdint>

QImage movieFrameImage(const uint8_t* argb, int width, int height);
