// The picture both backends show and photograph: the text screen or the
// graphics surface through the palette, the text cursor in text mode, and the
// mouse pointer laid over the result (never into the surface).
#include "platform/render.h"

#include <algorithm>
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

// One row of the text screen: its cells' glyph rows, and the hardware
// cursor, a steady underline in the cell's colour.
void text_row(const VideoState& v, int y, uint8_t* out) {
    const int row = y / 14, r = y % 14;
    for (int col = 0; col < kTextCols; ++col, out += 8) {
        const TextCell& cell = v.text[row][col];
        const uint8_t fg = cell.attr & 15;
        const uint8_t bg = (cell.attr >> 4) & 7;  // blink bit shown steady
        const uint8_t g = glyph8x14(cell.ch)[r];
        for (int c = 0; c < 8; ++c) out[c] = (g & (0x80 >> c)) ? fg : bg;
    }
    const int ccol = con_col(), crow = con_row();
    if (r >= 12 && row == crow && ccol >= 0 && ccol < kTextCols)
        std::memset(out - kScreenW + ccol * 8, v.text[row][ccol].attr & 15, 8);
}

// The pointer's part of row y over out, its hot spot at (hx, hy).
void pointer_row(uint8_t* out, int y, int hx, int hy) {
    const int r = y - hy;
    if (r < 0 || r >= kPointerH) return;
    for (int c = 0; c < kPointerW; ++c) {
        const int x = hx + c;
        const char m = kPointer[r][c];
        if (m == '.' || x < 0 || x >= kScreenW) continue;
        out[x] = m == 'X' ? 0 : 15;
    }
}

}  // namespace

const uint8_t* render_row(int y, uint8_t* scratch, bool with_pointer) {
    const VideoState& v = video();
    const bool pointer = with_pointer && mouse_pointer_visible() && y >= mouse_hw_y() &&
                         y < mouse_hw_y() + kPointerH;
    if (v.mode == VideoMode::Text) {
        text_row(v, y, scratch);
    } else if (!pointer) {
        return v.pixels[y];
    } else {
        std::memcpy(scratch, v.pixels[y], kScreenW);
    }
    if (pointer) pointer_row(scratch, y, mouse_hw_x(), mouse_hw_y());
    return scratch;
}

void render_rgb(std::vector<uint8_t>& rgb, bool with_pointer) {
    rgb.resize(size_t(kScreenW) * kScreenH * 3);
    uint8_t* out = rgb.data();
    uint8_t scratch[kScreenW];
    for (int y = 0; y < kScreenH; ++y) {
        const uint8_t* row = render_row(y, scratch, with_pointer);
        for (int x = 0; x < kScreenW; ++x, out += 3) {
            const Rgb& c = kEgaPalette[row[x] & 15];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    }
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

// In 16.16 fixed point as the desktop library's nearest-pixel copy steps,
// so a scaled window shows the same pixels it did when that copy scaled it.
std::vector<int> nearest(int src, int n) {
    std::vector<int> out(size_t(std::max(n, 0)));
    const uint32_t inc = (uint32_t(src) << 16) / uint32_t(std::max(n, 1));
    uint32_t pos = inc / 2;
    for (int& v : out) {
        v = std::min(int(pos >> 16), src - 1);
        pos += inc;
    }
    return out;
}

bool screenshot_as_shown(const char* path, bool shape_4_3) {
    if (!shape_4_3) return screenshot_png(path);
    std::vector<uint8_t> rgb;
    render_rgb(rgb, true);
    constexpr int kShotH = kScreenW * 3 / 4;
    const size_t row_bytes = size_t(kScreenW) * 3;
    const std::vector<int> rows = nearest(kScreenH, kShotH);
    std::vector<uint8_t> shot(row_bytes * kShotH);
    for (int y = 0; y < kShotH; ++y)
        std::memcpy(&shot[row_bytes * size_t(y)], &rgb[row_bytes * size_t(rows[size_t(y)])], row_bytes);
    return write_png(path, shot.data(), kScreenW, kShotH);
}

std::string next_screenshot_name(const std::function<bool(const char*)>& taken) {
    char name[32];
    for (int n = 0; n < 1000; ++n) {
        std::snprintf(name, sizeof name, "navik%03d.png", n);
        if (!taken(name)) return name;
    }
    return {};
}

}  // namespace pc
