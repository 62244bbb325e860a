#pragma once
// Four-character codes as text.

#include <QString>

#include <cstdint>

// The code's four characters, most significant byte first, read as ASCII; a zero byte ends the
// text early ('abcd' gives "abcd", 'a\0cd' gives "a").
QString fourCC2Str(uint32_t code);
