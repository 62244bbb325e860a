/*
 * Copies the frame's pixels row by row into a newly allocated image; a null pointer, an empty size
 * or a failed allocation gives a null image.
 */
#include "MovieFrameImage.h"

QImage movieFrameImage(const uint8_t* argb, int width, int height)
{
    if (!argb || width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = argb + qsizetype(y) * width * 4;
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // The source alpha is dropped for full opacity: bytes 00 10 20 30 become 0xff102030.
        for (int x = 0; x < width; ++x, source += 4)
            row[x] = 0xff000000u | (uint32_t(source[1]) << 16) | (uint32_t(source[2]) << 8) | source[3];
    }
    return image;
}
