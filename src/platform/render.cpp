// The picture both backends show and photograph: the text screen or the
// graphics surface through the palette, the text cursor in text mode, and the
// mouse pointer laid over the result (never into the surface).
#include "platform/render.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/font.h"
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

namespace {

// libpng hands the encoded bytes here; the file is written whole afterwards,
// so a full disk or a link at the name never leaves a broken picture.
struct PngBytes {
    uint8_t* data = nullptr;
    size_t size = 0, room = 0;
    bool failed = false;
};

void png_append(png_structp png, png_bytep bytes, png_size_t n) {
    auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (out->failed) return;
    if (out->size + n > out->room) {
        size_t room = out->room ? out->room : 65536;
        while (room < out->size + n) room *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(out->data, room));
        if (!grown) {
            out->failed = true;
            return;
        }
        out->data = grown;
        out->room = room;
    }
    std::memcpy(out->data + out->size, bytes, n);
    out->size += n;
}

void png_no_flush(png_structp) {}

// Kept free of C++ objects: libpng reports errors by longjmp.
bool encode_png(PngBytes* out, const uint8_t* rgb, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, png_append, png_no_flush);
    // A screenshot is taken while the program waits: the fastest level and
    // no search for a filter keep it short, the pixels the same.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + size_t(y) * size_t(width) * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return !out->failed;
}

}  // namespace

bool write_png(const char* path, const uint8_t* rgb, int width, int height) {
    if (!path || !rgb || width <= 0 || height <= 0) return false;
    PngBytes bytes;
    const bool ok = encode_png(&bytes, rgb, width, height) && write_whole_path(path, bytes.data, bytes.size);
    std::free(bytes.data);
    return ok;
}

bool screenshot_png(const char* path, bool with_pointer) {
    std::vector<uint8_t> rgb;
    render_rgb(rgb, with_pointer);
    return write_png(path, rgb.data(), kScreenW, kScreenH);
}

}  // namespace pc
