/*
 * Fits the 640 x 350 picture into an area and converts positions between the two. picture_rect
 * settles the rectangle; view_scale builds its column and row tables from it, while the point
 * conversions work on a rectangle the caller passes in. Nothing is kept between calls.
 */
#include "platform/view.h"

#include <algorithm>
#include <cstdint>

#include "platform/render.h"
#include "platform/video.h"

namespace pc {
namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// floor(a / b) for b > 0.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Rect picture_rect(int w, int h, bool aspect_4_3) {
    Rect r;
    if (w <= 0 || h <= 0) return r;
    const int64_t aw = aspect_4_3 ? 4 : kScreenW, ah = aspect_4_3 ? 3 : kScreenH;
    // Fill the width unless that makes the picture too tall.
    if (int64_t{w} * ah <= int64_t{h} * aw) {
        r.w = w;
        r.h = static_cast<int>(int64_t{w} * ah / aw);
    } else {
        // Height leads here: 1000 x 600 at 4:3 compares 3000 with 2400, so the picture is 800 x
        // 600 with x = 100.
        r.h = h;
        r.w = static_cast<int>(int64_t{h} * aw / ah);
    }
    // Rounding down can lose a side: 1 x 100 at 4:3 gives a height of 3 / 4 = 0.
    if (r.w < 1) r.w = 1;
    if (r.h < 1) r.h = 1;
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void window_size(int scale, bool aspect_4_3, int* w, int* h) {
    scale = clamp(scale, 1, 4);
    *w = kScreenW * scale;
    *h = (aspect_4_3 ? 480 : kScreenH) * scale;
}

void area_to_screen(const Rect& r, int x, int y, int* sx, int* sy) {
    if (r.w <= 0 || r.h <= 0) {
        *sx = *sy = 0;
        return;
    }
    *sx = clamp(static_cast<int>(floor_div(int64_t{x - r.x} * kScreenW, r.w)), 0, kScreenW - 1);
    *sy = clamp(static_cast<int>(floor_div(int64_t{y - r.y} * kScreenH, r.h)), 0, kScreenH - 1);
}

void screen_to_area(const Rect& r, int sx, int sy, int* x, int* y) {
    // The middle one of the area pixels that area_to_screen takes to sx.
    auto middle = [](int s, int64_t size, int64_t screen) {
        // Both divisions round up. With 960 area columns, screen column 1 has first = 2 and last =
        // 2; when the picture is shrunk, last can fall below first, and first is used.
        int64_t first = (int64_t{s} * size + screen - 1) / screen;
        int64_t last = ((int64_t{s} + 1) * size + screen - 1) / screen - 1;
        return static_cast<int>((first + std::max(first, last)) / 2);
    };
    *x = r.x + middle(sx, r.w, kScreenW);
    *y = r.y + middle(sy, r.h, kScreenH);
}

ViewScale view_scale(int w, int h, bool aspect_4_3) {
    ViewScale v;
    v.rect = picture_rect(w, h, aspect_4_3);
    v.src_x = nearest(kScreenW, v.rect.w);
    const std::vector<int> src_y = nearest(kScreenH, v.rect.h);
    v.first_row.assign(kScreenH + 1, v.rect.h);
    // Going from the bottom up, the smallest y is written last and stays.
    for (int y = v.rect.h - 1; y >= 0; --y) v.first_row[size_t(src_y[size_t(y)])] = y;
    for (int sy = kScreenH - 1; sy >= 0; --sy)
        v.first_row[size_t(sy)] = std::min(v.first_row[size_t(sy)], v.first_row[size_t(sy) + 1]);
    return v;
}

}  // namespace pc
