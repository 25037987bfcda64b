// Reads text back from pixels: the printable character whose glyph matches
// the pixels of one colour, cell by cell.
#pragma once
#include <cstdint>
#include <string>

#include "platform/font.h"

namespace glyphs {

// ink(px, py) says whether a pixel has the text's colour. glyph_h is 8 for
// the 8 x 8 font or 14 for the console's 8 x 14 one; only the top rows of
// each glyph are compared (a line may cross a label's bottom row). A cell
// that matches no glyph reads "?"; trailing blanks are dropped.
template <class Ink>
std::string read(Ink ink, int x, int y, int n, int glyph_h = 8, int rows = 0) {
    if (rows <= 0 || rows > glyph_h) rows = glyph_h;
    std::string out;
    for (int k = 0; k < n; ++k) {
        char found = '?';
        for (int ch = 32; ch < 127 && found == '?'; ++ch) {
            const uint8_t* g = glyph_h == 14 ? pc::glyph8x14(uint8_t(ch)) : pc::glyph8x8(uint8_t(ch));
            bool same = true;
            for (int r = 0; r < rows && same; ++r)
                for (int c = 0; c < 8 && same; ++c)
                    same = ((g[r] >> (7 - c)) & 1) == (ink(x + 8 * k + c, y + r) ? 1 : 0);
            if (same) found = char(ch);
        }
        out += found;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace glyphs
