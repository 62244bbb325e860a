/*
 * Shifts of 24, 16, 8 and 0 pick the bytes from the top down.
 */
#include "FourCC.h"

QString fourCC2Str(uint32_t code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>((code >> shift) & 0xFF);
        if (byte == 0)
            break;
        text.append(QLatin1Char(byte));
    }
    return text;
}
