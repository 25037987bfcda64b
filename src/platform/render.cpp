// The picture both backends show and photograph: the text screen or the
// graphics surface through the palette, the text cursor in text mode, and the
// mouse pointer laid over the result (never into the surface).
#include "platform/render.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/font.h"
#include "platform/host/png.h"
#include "platform/mousedrv.h"
#include "platform/video.h"

namespace pc {

const Rgb kEgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// The arrow pointer, hot spot at its tip (top left): 'X' outline in black,
// 'o' body in white, '.' untouched.
constexpr int kPointerW = 11;
constexpr int kPointerH = 17;
const char* const kPointer[kPointerH] = {
    "X..........",
    "XX.........",
    "XoX........",
    "XooX.......",
    "XoooX......",
    "XooooX.....",
    "XoooooX....",
    "XooooooX...",
    "XoooooooX..",
    "XooooooooX.",
    "XoooooXXXXX",
    "XooXooX....",
    "XoX.XooX...",
    "XX..XooX...",
    "X....XooX..",
    ".....XooX..",
    "......XX...",
};

inline void put_rgb(uint8_t* p, const Rgb& c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void render_text(const VideoState& v, uint8_t* out) {
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            const TextCell& cell = v.text[row][col];
            const Rgb& fg = kEgaPalette[cell.attr & 15];
            const Rgb& bg = kEgaPalette[(cell.attr >> 4) & 7];  // blink bit shown steady
            const uint8_t* g = glyph8x14(cell.ch);
            for (int r = 0; r < 14; ++r) {
                uint8_t* p = out + (size_t(row * 14 + r) * kScreenW + size_t(col) * 8) * 3;
                for (int c = 0; c < 8; ++c, p += 3) put_rgb(p, (g[r] & (0x80 >> c)) ? fg : bg);
            }
        }
    }
    // The hardware cursor: a steady underline in the cell's colour.
    const int col = con_col(), row = con_row();
    if (col >= 0 && col < kTextCols && row >= 0 && row < kTextRows) {
        const Rgb& fg = kEgaPalette[v.text[row][col].attr & 15];
        for (int r = 12; r < 14; ++r) {
            uint8_t* p = out + (size_t(row * 14 + r) * kScreenW + size_t(col) * 8) * 3;
            for (int c = 0; c < 8; ++c, p += 3) put_rgb(p, fg);
        }
    }
}

void render_pointer(uint8_t* out, int hx, int hy) {
    for (int r = 0; r < kPointerH; ++r) {
        const int y = hy + r;
        if (y < 0 || y >= kScreenH) continue;
        for (int c = 0; c < kPointerW; ++c) {
            const int x = hx + c;
            const char m = kPointer[r][c];
            if (m == '.' || x < 0 || x >= kScreenW) continue;
            put_rgb(out + (size_t(y) * kScreenW + size_t(x)) * 3, kEgaPalette[m == 'X' ? 0 : 15]);
        }
    }
}

}  // namespace

void render_rgb(std::vector<uint8_t>& rgb, bool with_pointer) {
    rgb.resize(size_t(kScreenW) * kScreenH * 3);
    const VideoState& v = video();
    uint8_t* out = rgb.data();
    if (v.mode == VideoMode::Text) {
        render_text(v, out);
    } else {
        const uint8_t* src = &v.pixels[0][0];
        for (size_t i = 0; i < size_t(kScreenW) * kScreenH; ++i, out += 3) {
            put_rgb(out, kEgaPalette[src[i] & 15]);
        }
    }
    if (with_pointer && mouse_pointer_visible()) render_pointer(rgb.data(), mouse_hw_x(), mouse_hw_y());
}

bool write_png(const char* path, const uint8_t* rgb, int width, int height) {
    if (!path || !rgb || width <= 0 || height <= 0) return false;
    // Encoded whole first, so a full disk or a link at the name never
    // leaves a broken picture.
    std::vector<uint8_t> bytes;
    return host::encode_png(rgb, width, height, bytes) && write_whole_path(path, bytes.data(), bytes.size());
}

bool screenshot_png(const char* path, bool with_pointer) {
    std::vector<uint8_t> rgb;
    render_rgb(rgb, with_pointer);
    return write_png(path, rgb.data(), kScreenW, kScreenH);
}

}  // namespace pc
