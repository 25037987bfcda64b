/*
 * Paints the emulated screen into the window's own surface. show drives it: it fetches the surface
 * anew, lets take_surface rebuild the palette and scaling tables if that surface changed, then has
 * draw_rows paint the changed span before the same span goes to the desktop. draw_rows takes its
 * offsets from those tables unchecked, so they must match the current surface first.
 */
#include "platform/sdl/frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/render.h"

namespace pc::sdl {

Frame::Frame(SDL_Window* win, bool aspect_4_3) : win_(win), aspect_4_3_(aspect_4_3) {}

void Frame::take_surface(SDL_Surface* s) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    ViewScale v = view_scale(s->w, s->h, aspect_4_3_);
    rect_ = v.rect;
    for (int c = 0; c < 16; ++c)
        palette_[c] = SDL_MapRGB(s->format, kEgaPalette[c].r, kEgaPalette[c].g, kEgaPalette[c].b);
    src_x_ = std::move(v.src_x);
    first_row_ = std::move(v.first_row);
}

// A screen row K window pixels to each of its pixels: the usual window
// sizes, without a column table.
template <int K>
void Frame::widen(const uint8_t* src, uint32_t* out) const {
    // With K = 2, screen column 5 fills out[10] and out[11].
    for (int x = 0; x < kScreenW; ++x) {
        const uint32_t v = palette_[src[x] & 15];
        for (int k = 0; k < K; ++k) out[K * x + k] = v;
    }
}

// Screen rows top to bottom into the window: each first window row of a
// screen row through the palette in one pass, the rows repeating it copied.
void Frame::draw_rows(int top, int bottom) {
    const int bpp = surface_->format->BytesPerPixel;
    auto* base = static_cast<uint8_t*>(surface_->pixels);
    const int pitch = surface_->pitch;
    uint8_t scratch[kScreenW];
    for (int sy = top; sy <= bottom; ++sy) {
        const int y0 = first_row_[size_t(sy)], y1 = first_row_[size_t(sy) + 1];
        // In a window shorter than the screen some rows get no window row. Entries 7, 7 skip the
        // row; 7, 9 draw it at 7 and copy it to 8.
        if (y0 >= y1) continue;
        const uint8_t* src = render_row(sy, scratch, true);
        uint8_t* row = base + size_t(rect_.y + y0) * size_t(pitch) + size_t(rect_.x) * size_t(bpp);
        if (bpp == 4 && rect_.w == 2 * kScreenW) {
            widen<2>(src, reinterpret_cast<uint32_t*>(row));
        } else if (bpp == 4 && rect_.w == kScreenW) {
            widen<1>(src, reinterpret_cast<uint32_t*>(row));
        } else if (bpp == 4) {
            auto* out = reinterpret_cast<uint32_t*>(row);
            const int* sx = src_x_.data();
            for (int x = 0; x < rect_.w; ++x) out[x] = palette_[src[sx[x]] & 15];
        } else {
            // Pixels of 2 or 3 bytes: a 32-bit store would spill into the next pixel.
            for (int x = 0; x < rect_.w; ++x)
                std::memcpy(row + size_t(x) * size_t(bpp), &palette_[src[src_x_[size_t(x)]] & 15], size_t(bpp));
        }
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(row + size_t(y - y0) * size_t(pitch), row, size_t(rect_.w) * size_t(bpp));
    }
}

bool Frame::show(RowSpan changed, bool whole) {
    SDL_Surface* s = SDL_GetWindowSurface(win_);
    if (!s || s->format->BytesPerPixel < 2 || s->format->BytesPerPixel > 4) return false;
    // The size is compared too, since a new surface can be allocated at the old one's address.
    if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
        take_surface(s);
        whole = true;
    }
    // Done before the empty test, so a pointer moving over an unchanged picture is still redrawn.
    pointer_rows_.add_to(changed);
    if (whole) changed.add(0, kScreenH - 1);
    sent_rows_ = 0;
    if (changed.empty()) return true;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    // This wipes the picture as well, hence the span widened to every row above.
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));  // the bars beside the picture
    draw_rows(changed.top, changed.bottom);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole) {
        sent_rows_ = s->h;
        return SDL_UpdateWindowSurface(win_) == 0;
    }
    // If each screen row takes two window rows, changed rows 10 to 12 give y0 = 20 and y1 = 26:
    // six rows sent.
    const int y0 = first_row_[size_t(changed.top)], y1 = first_row_[size_t(changed.bottom) + 1];
    sent_rows_ = y1 - y0;
    if (y1 <= y0) return true;
    SDL_Rect r{rect_.x, rect_.y + y0, rect_.w, y1 - y0};
    return SDL_UpdateWindowSurfaceRects(win_, &r, 1) == 0;
}

}  // namespace pc::sdl
