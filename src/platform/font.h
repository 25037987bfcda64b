// The 8 x 8 and 8 x 14 bitmap fonts, in code page 437 order. The tables are
// generated at build time from the system's console fonts.
#pragma once
#include <cstdint>

namespace pc {

// One byte per glyph row, bit 7 is the leftmost pixel.
const uint8_t* glyph8x8(uint8_t ch);   // 8 rows
const uint8_t* glyph8x14(uint8_t ch);  // 14 rows

}  // namespace pc
