// Checks on the graphics surface: text drawn exactly as the 8 x 8 font has
// it, blank rectangles, and a fresh graphics screen for drawing tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/font.h"
#include "platform/video.h"

namespace surface {

inline int px(int x, int y) { return pc::getpixel(x, y); }

// Enters graphics mode as start-up does: VGA mode 1, solid 3-pixel lines.
inline void enter_graphics() {
    int gd = 9, gm = 1;
    pc::initgraph(&gd, &gm, "");
    pc::setlinestyle(0, 0, 3);
}

// Every lit pixel of the glyphs of text at (x, y) has colour c. Where a line
// was drawn over the text later, pass its colour as over: those pixels may
// have it, as long as most of the text still shows in c.
inline ::testing::AssertionResult text_at(int x, int y, const std::string& text, int c,
                                          int over = -1) {
    int lit = 0, in_c = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const uint8_t* g = pc::glyph8x8(uint8_t(text[k]));
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                if (!(g[row] & (0x80 >> col))) continue;
                const int gx = x + int(k) * 8 + col, gy = y + row;
                if (gx < 0 || gx >= pc::kScreenW || gy < 0 || gy >= pc::kScreenH) continue;
                ++lit;
                if (px(gx, gy) == c) ++in_c;
                if (px(gx, gy) != c && px(gx, gy) != over)
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << gx
                           << ", " << gy << ") is " << px(gx, gy) << ", not " << c;
            }
        }
    }
    if (lit == 0) return ::testing::AssertionFailure() << "no visible pixel for \"" << text << "\"";
    if (2 * in_c < lit)
        return ::testing::AssertionFailure() << "\"" << text << "\": only " << in_c << " of " << lit
                                             << " pixels in colour " << c;
    return ::testing::AssertionSuccess();
}

// Number of pixels of colour c (or, with c < 0, of any non-black colour) in
// the rectangle, corners included.
inline int count(int x1, int y1, int x2, int y2, int c = -1) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int v = px(x, y);
            if (c < 0 ? v != 0 : v == c) ++n;
        }
    return n;
}

inline int count_all(int c = -1) { return count(0, 0, pc::kScreenW - 1, pc::kScreenH - 1, c); }

}  // namespace surface
