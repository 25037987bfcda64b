// The display adapter and the graphics-library operations on its surface.
// Everything writes through plot(), which drops pixels off the screen, so no
// coordinate a program passes can reach outside the surface.
#include "platform/video.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "platform/font.h"

namespace pc {
namespace {

VideoState g_video;
RowSpan g_changed;
std::vector<DrawCall>* g_log = nullptr;
#ifdef __wasm__
bool g_walk_by_steps = true;
#else
bool g_walk_by_steps = false;
#endif

[[gnu::noinline]] void log_push(DrawCall::Kind kind, int color, int x1, int y1, int x2, int y2,
                                const char* text) {
    g_log->push_back(DrawCall{kind, color, x1, y1, x2, y2, text});
}

// Only a test or benchmark records: the drawing calls pay one test otherwise.
inline void log_call(DrawCall::Kind kind, int color, int x1, int y1, int x2 = 0, int y2 = 0,
                     const char* text = "") {
    if (g_log) [[unlikely]] log_push(kind, color, x1, y1, x2, y2, text);
}

inline void plot(int x, int y, uint8_t c) {
    if (unsigned(x) < unsigned(kScreenW) && unsigned(y) < unsigned(kScreenH)) {
        g_video.pixels[y][x] = c;
    }
}

void clear_text() {
    for (auto& row : g_video.text) {
        for (auto& cell : row) cell = TextCell{};
    }
}

void clear_pixels() { std::memset(g_video.pixels, 0, sizeof g_video.pixels); }

// The library's state as initgraph leaves it.
void graphics_defaults() {
    g_video.color = 15;
    g_video.vp_left = 0;
    g_video.vp_top = 0;
    g_video.vp_right = kScreenW - 1;
    g_video.vp_bottom = kScreenH - 1;
    g_video.thickness = 1;
    g_video.text_size = 1;
}

// One pixel of a 1-wide line, or its 3-wide column or row.
inline void plot_wide(int x, int y, uint8_t c, bool wide, bool horizontal) {
    plot(x, y, c);
    if (!wide) return;
    if (horizontal) {
        plot(x, y - 1, c);
        plot(x, y + 1, c);
    } else {
        plot(x - 1, y, c);
        plot(x + 1, y, c);
    }
}

// Each set bit of a glyph row as a byte of ones, bit 7 (the leftmost pixel)
// first: a row of text is then one masked 8-byte write.
static_assert(std::endian::native == std::endian::little, "row masks are laid out little-endian");
constexpr auto kRowMask = [] {
    struct Table {
        uint64_t m[256];
    } t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t.m[b] |= uint64_t{0xFF} << (8 * i);
    return t;
}();

// Each character's eight row masks, made once from the font at the first text.
struct GlyphMasks {
    uint64_t row[256][8];
    GlyphMasks() {
        for (int ch = 0; ch < 256; ++ch) {
            const uint8_t* g = glyph8x8(uint8_t(ch));
            for (int r = 0; r < 8; ++r) row[ch][r] = kRowMask.m[g[r]];
        }
    }
};

const GlyphMasks& glyph_masks() {
    static const GlyphMasks masks;
    return masks;
}

}  // namespace

const VideoState& video() { return g_video; }
VideoState& video_mut() { return g_video; }
void RowSpan::add(int t, int b) {
    t = std::max(t, 0);
    b = std::min(b, kScreenH - 1);
    if (t > b) return;
    top = std::min(top, t);
    bottom = std::max(bottom, b);
}

void video_touch() { video_touch_rows(0, kScreenH - 1); }

void video_touch_rows(int top, int bottom) {
    g_changed.add(top, bottom);
    ++g_video.generation;
}

void video_touch_overlay() { ++g_video.generation; }

RowSpan video_take_changed_rows() {
    RowSpan s = g_changed;
    g_changed = RowSpan{};
    // The text screen is drawn from its cells and the cursor, which moves
    // without a touch; it is always taken whole.
    if (g_video.mode == VideoMode::Text) s.add(0, kScreenH - 1);
    return s;
}
void video_record(std::vector<DrawCall>* log) { g_log = log; }

void video_reset() {
    g_video.mode = VideoMode::Text;
    clear_pixels();
    clear_text();
    graphics_defaults();
    video_touch();
}

// Setting a video mode clears the new screen and, as the BIOS mode set does,
// puts the console cursor home.
void initgraph(int* driver, int* mode, const char*) {
    if (driver) *driver = 9;
    if (mode) *mode = 1;
    g_video.mode = VideoMode::Graphics;
    clear_pixels();
    graphics_defaults();
    con_gotoxy(1, 1);
    video_touch();
}

void closegraph() {
    // Leaving graphics mode when it is not on does nothing: the text screen stays.
    if (g_video.mode != VideoMode::Graphics) return;
    g_video.mode = VideoMode::Text;
    clear_text();
    clear_pixels();
    graphics_defaults();
    con_gotoxy(1, 1);
    video_touch();
}

void cleardevice() {
    log_call(DrawCall::Clear, 0, 0, 0);
    clear_pixels();
    video_touch();
}

// Without clipping the viewport only moves the origin of later drawing and
// names the rectangle clearviewport clears. The rectangle is kept as given:
// one that is reversed or off the screen makes clearviewport clear only what
// of it lies on the screen, never more.
void setviewport(int left, int top, int right, int bottom, int) {
    g_video.vp_left = left;
    g_video.vp_top = top;
    g_video.vp_right = right;
    g_video.vp_bottom = bottom;
}

void clearviewport() {
    log_call(DrawCall::ClearViewport, 0, g_video.vp_left, g_video.vp_top, g_video.vp_right,
             g_video.vp_bottom);
    int l = g_video.vp_left < 0 ? 0 : g_video.vp_left;
    int t = g_video.vp_top < 0 ? 0 : g_video.vp_top;
    int r = g_video.vp_right >= kScreenW ? kScreenW - 1 : g_video.vp_right;
    int b = g_video.vp_bottom >= kScreenH ? kScreenH - 1 : g_video.vp_bottom;
    if (l <= r) {
        for (int y = t; y <= b; ++y) std::memset(&g_video.pixels[y][l], 0, size_t(r - l + 1));
    }
    video_touch_rows(t, b);
}

void setcolor(int color) { g_video.color = color & 15; }
int getcolor() { return g_video.color; }

// Only the solid style exists here; thickness is 1 (normal) or 3 (thick),
// any other value is refused and the old one kept.
void setlinestyle(int, unsigned, int thickness) {
    if (thickness == 1 || thickness == 3) g_video.thickness = thickness;
}

// The default bitmap font only; sizes below 1 count as 1, above 10 as 10.
void settextstyle(int, int, int size) {
    g_video.text_size = size < 1 ? 1 : size > 10 ? 10 : size;
}

namespace {

// A walk of a line from its end with the smaller major coordinate that
// drops pixels off the screen, one at a time.
template <bool Wide>
void walk_clipped(int x1, int y1, int x2, int y2, uint8_t c) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx >= dy) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sy = y2 > y1 ? 1 : -1;
        int err = 2 * dy - dx;
        for (int x = x1, y = y1; x <= x2; ++x) {
            plot_wide(x, y, c, Wide, true);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sx = x2 > x1 ? 1 : -1;
        int err = 2 * dx - dy;
        for (int y = y1, x = x1; y <= y2; ++y) {
            plot_wide(x, y, c, Wide, false);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
        }
    }
}

// A line wholly on the screen as both walks see it: from its end with the
// smaller major coordinate, its extents, and its steps along the major axis
// and across it in bytes of the surface.
template <bool Shallow>
struct Walk {
    int major, minor;
    ptrdiff_t along, across;
    static constexpr ptrdiff_t side = Shallow ? kScreenW : 1;  // a 3-wide line's neighbours
    uint8_t* start;
    Walk(int x1, int y1, int x2, int y2) {
        if (Shallow ? x1 > x2 : y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        major = Shallow ? x2 - x1 : y2 - y1;
        minor = Shallow ? std::abs(y2 - y1) : std::abs(x2 - x1);
        along = Shallow ? 1 : kScreenW;
        across = Shallow ? (y2 > y1 ? kScreenW : -kScreenW) : (x2 > x1 ? 1 : -1);
        start = &g_video.pixels[y1][x1];
    }
};

// A line wholly on the screen, walked with the rule's error term straight
// into the rows: a native compiler keeps the term's test a branch, which the
// processor predicts for the map's many lines of the same few slopes.
template <bool Wide, bool Shallow>
void walk_by_error(int x1, int y1, int x2, int y2, uint8_t c) {
    const Walk<Shallow> w(x1, y1, x2, y2);
    const int major = w.major, minor = w.minor;
    const ptrdiff_t along = w.along, across = w.across, side = w.side;
    int err = 2 * minor - major;
    uint8_t* p = w.start;
    for (int i = 0; i <= major; ++i, p += along) {
        p[0] = c;
        if (Wide) {
            p[-side] = c;
            p[side] = c;
        }
        if (err > 0) {
            p += across;
            err -= 2 * major;
        }
        err += 2 * minor;
    }
}

// The same walk with each pixel's place worked out on its own, for the
// page: its compiler turns the error term's test into a select, and each
// pixel then waits on the one before it. The walk of a line with extents major
// >= minor > 0 takes its k-th step across after the first pixel whose error
// 2 minor (i + 1) - major - 2 major k is above zero; pixel i is therefore
// floor((2 minor i + major - 1) / (2 major)) steps across. That quotient is
// kept as a 40-bit fixed-point product, a multiple of the reciprocal of
// 2 major (exact while n 2 major < 2^40, far past the screen's lines), grown
// by a constant each pixel, so no pixel waits on a comparison with the one
// before it.
template <bool Wide, bool Shallow>
void walk_by_steps(int x1, int y1, int x2, int y2, uint8_t c) {
    const Walk<Shallow> w(x1, y1, x2, y2);
    const int major = w.major, minor = w.minor;
    const ptrdiff_t along = w.along, across = w.across, side = w.side;
    const uint64_t reciprocal = (uint64_t{1} << 40) / uint64_t(2 * major) + 1;
    uint64_t steps = uint64_t(major - 1) * reciprocal;
    const uint64_t grow = uint64_t(2 * minor) * reciprocal;
    uint8_t* const start = w.start;
    for (int i = 0; i <= major; ++i, steps += grow) {
        uint8_t* p = start + i * along + ptrdiff_t(steps >> 40) * across;
        p[0] = c;
        if (Wide) {
            p[-side] = c;
            p[side] = c;
        }
    }
}

template <bool Wide, bool Shallow>
void walk_unclipped(int x1, int y1, int x2, int y2, uint8_t c) {
    if (g_walk_by_steps)
        walk_by_steps<Wide, Shallow>(x1, y1, x2, y2, c);
    else
        walk_by_error<Wide, Shallow>(x1, y1, x2, y2, c);
}

}  // namespace

void video_walk_lines_by_steps(bool on) {
    g_walk_by_steps = on;
}

// Bresenham with both end points. The line is always walked from its end
// with the smaller major coordinate, so a line and its reverse give the same
// pixels. A 3-wide line adds the neighbours across the major axis; a line at
// exactly 45 degrees counts as mostly horizontal (neighbours above and
// below). A zero-length 3-wide line is a 3 x 3 block.
void line(int x1, int y1, int x2, int y2) {
    log_call(DrawCall::Line, g_video.color, x1, y1, x2, y2);
    const uint8_t c = uint8_t(g_video.color);
    const bool wide = g_video.thickness == 3;
    const int m = wide ? 1 : 0;  // the extra pixels on each side of a thick line
    x1 += g_video.vp_left;
    x2 += g_video.vp_left;
    y1 += g_video.vp_top;
    y2 += g_video.vp_top;
    if (x1 == x2 && y1 == y2) {
        if (wide) {
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) plot(x1 + ox, y1 + oy, c);
            }
        } else {
            plot(x1, y1, c);
        }
        video_touch_rows(y1 - m, y1 + m);
        return;
    }
    // One clip test for the whole line: its box, widened by the extra pixels.
    const bool inside = std::min(x1, x2) - m >= 0 && std::max(x1, x2) + m < kScreenW &&
                        std::min(y1, y2) - m >= 0 && std::max(y1, y2) + m < kScreenH;
    if (inside && y1 == y2) {
        // A level line is a span of each of its rows.
        const int left = std::min(x1, x2), n = std::abs(x2 - x1) + 1;
        for (int y = y1 - m; y <= y1 + m; ++y) std::memset(&g_video.pixels[y][left], c, size_t(n));
    } else if (inside) {
        const bool shallow = std::abs(x2 - x1) >= std::abs(y2 - y1);
        if (shallow && wide)
            walk_unclipped<true, true>(x1, y1, x2, y2, c);
        else if (shallow)
            walk_unclipped<false, true>(x1, y1, x2, y2, c);
        else if (wide)
            walk_unclipped<true, false>(x1, y1, x2, y2, c);
        else
            walk_unclipped<false, false>(x1, y1, x2, y2, c);
    } else if (wide)
        walk_clipped<true>(x1, y1, x2, y2, c);
    else
        walk_clipped<false>(x1, y1, x2, y2, c);
    video_touch_rows(std::min(y1, y2) - m, std::max(y1, y2) + m);
}

void putpixel(int x, int y, int color) {
    log_call(DrawCall::Pixel, color & 15, x, y);
    plot(x + g_video.vp_left, y + g_video.vp_top, uint8_t(color & 15));
    video_touch_rows(y + g_video.vp_top, y + g_video.vp_top);
}

int getpixel(int x, int y) {
    x += g_video.vp_left;
    y += g_video.vp_top;
    if (unsigned(x) >= unsigned(kScreenW) || unsigned(y) >= unsigned(kScreenH)) return 0;
    return g_video.pixels[y][x];
}

void getimage(Image& out) {
    out.assign(&g_video.pixels[0][0], &g_video.pixels[0][0] + sizeof g_video.pixels);
}

void putimage(const Image& in) {
    if (in.size() != sizeof g_video.pixels) return;
    std::copy(in.begin(), in.end(), &g_video.pixels[0][0]);
    video_touch();
}

// Set font bits take the current colour, clear bits leave the surface alone.
// A character is 8 x size pixels wide; what falls off the screen is dropped.
void outtextxy(int x, int y, const char* text) {
    if (!text) return;
    log_call(DrawCall::Text, g_video.color, x, y, 0, 0, text);
    const uint8_t c = uint8_t(g_video.color);
    const int size = g_video.text_size;
    const int step = 8 * size;
    x += g_video.vp_left;
    y += g_video.vp_top;
    if (y >= kScreenH || y + step <= 0) return;
    video_touch_rows(y, y + step - 1);
    const uint64_t ink = 0x0101010101010101ull * c;
    const GlyphMasks& masks = glyph_masks();
    const bool rows_on_screen = y >= 0 && y + step <= kScreenH;
    for (const char* p = text; *p && x < kScreenW; ++p, x += step) {
        if (x + step <= 0) continue;
        if (size == 1 && rows_on_screen && x >= 0 && x + 8 <= kScreenW) {
            // Wholly on the screen: each row that has ink one masked 8-byte write.
            const uint64_t* m = masks.row[uint8_t(*p)];
            uint8_t* dst = &g_video.pixels[y][x];
            for (int row = 0; row < 8; ++row, dst += kScreenW) {
                if (m[row] == 0) continue;
                uint64_t d;
                std::memcpy(&d, dst, sizeof d);
                d = (d & ~m[row]) | (ink & m[row]);
                std::memcpy(dst, &d, sizeof d);
            }
            continue;
        }
        const uint8_t* g = glyph8x8(uint8_t(*p));
        if (x >= 0 && rows_on_screen && x + step <= kScreenW) {
            for (int row = 0; row < 8; ++row) {
                for (unsigned bits = g[row]; bits; bits &= bits - 1) {
                    const int col = 7 - __builtin_ctz(bits);
                    for (int by = 0; by < size; ++by) {
                        uint8_t* dst = &g_video.pixels[y + row * size + by][x + col * size];
                        for (int bx = 0; bx < size; ++bx) dst[bx] = c;
                    }
                }
            }
            continue;
        }
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = g[row];
            if (!bits) continue;
            for (int col = 0; col < 8; ++col) {
                if (!(bits & (0x80 >> col))) continue;
                const int px = x + col * size, py = y + row * size;
                for (int by = 0; by < size; ++by) {
                    for (int bx = 0; bx < size; ++bx) plot(px + bx, py + by, c);
                }
            }
        }
    }
}

}  // namespace pc
