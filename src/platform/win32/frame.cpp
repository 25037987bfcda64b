/*
 * Keeps a window-sized copy of the scaled picture in a bitmap and sends parts of it to the window.
 * show rebuilds the bitmap when the client size differs, draws the changed rows into it and copies
 * them out; repaint copies from the same bitmap without drawing. Bitmap and window coordinates are
 * the same, so one rectangle serves as both source and destination.
 */
#include "platform/win32/frame.h"

#include <cstring>

#include "platform/render.h"

namespace pc::win32 {

Frame::~Frame() { free_bitmap(); }

void Frame::free_bitmap() {
    // The bitmap has to be selected out of the memory context before it can be deleted. Each
    // handle is tested, so a half-built set from fit can be released too.
    if (mem_) {
        if (old_) SelectObject(mem_, old_);
        DeleteDC(mem_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    mem_ = nullptr;
    bitmap_ = nullptr;
    old_ = nullptr;
    bits_ = nullptr;
    w_ = h_ = pitch_ = 0;
}

// A picture of the window's size: rows top-down, one palette index a pixel.
bool Frame::fit(int w, int h) {
    free_bitmap();
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = w;
    info.header.biHeight = -h;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 16;
    for (int c = 0; c < 16; ++c)
        info.colors[c] = RGBQUAD{kEgaPalette[c].b, kEgaPalette[c].g, kEgaPalette[c].r, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    mem_ = CreateCompatibleDC(nullptr);
    if (!bitmap_ || !mem_ || !bits) {
        free_bitmap();
        return false;
    }
    old_ = SelectObject(mem_, bitmap_);
    bits_ = static_cast<uint8_t*>(bits);
    w_ = w;
    h_ = h;
    // Rows of a DIB are padded to a multiple of 4 bytes: a width of 1001 gives a pitch of 1004.
    pitch_ = (w + 3) & ~3;
    scale_ = view_scale(w, h, aspect_4_3_);
    return true;
}

// Screen rows top to bottom into the picture: each first window row of a
// screen row through the column table, the rows repeating it copied.
void Frame::draw_rows(int top, int bottom) {
    const Rect& r = scale_.rect;
    uint8_t scratch[kScreenW];
    for (int sy = top; sy <= bottom; ++sy) {
        const int y0 = scale_.first_row[size_t(sy)], y1 = scale_.first_row[size_t(sy) + 1];
        // When the picture is shrunk, some screen rows have no window row, and both entries are
        // then equal.
        if (y0 >= y1) continue;
        const uint8_t* src = render_row(sy, scratch, true);
        uint8_t* row = bits_ + size_t(r.y + y0) * size_t(pitch_) + size_t(r.x);
        if (r.w == kScreenW) {
            std::memcpy(row, src, kScreenW);
        } else {
            const int* sx = scale_.src_x.data();
            for (int x = 0; x < r.w; ++x) row[x] = src[sx[x]] & 15;
        }
        // Copying the finished row spares going through the column table again for each repeat.
        for (int y = y0 + 1; y < y1; ++y) std::memcpy(row + size_t(y - y0) * size_t(pitch_), row, size_t(r.w));
    }
}

bool Frame::show(HWND win, RowSpan changed, bool whole) {
    RECT client;
    if (!GetClientRect(win, &client)) return false;
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0) return true;  // minimised: nothing to show
    // After a failed fit bits_ is null, so the next call tries again even at an unchanged size.
    if (w != w_ || h != h_ || !bits_) {
        if (!fit(w, h)) return false;
        whole = true;
    }
    // Added before the test for an empty span, so a pointer that moved over an unchanged picture
    // still gets its rows drawn.
    pointer_rows_.add_to(changed);
    if (whole) changed.add(0, kScreenH - 1);
    if (changed.empty()) return true;
    GdiFlush();  // the desktop is done with the bits before they change
    // Partial draws stay inside the picture's rectangle, so the bars need clearing only here.
    if (whole) std::memset(bits_, 0, size_t(pitch_) * size_t(h_));  // the bars beside the picture
    draw_rows(changed.top, changed.bottom);
    HDC dc = GetDC(win);
    if (!dc) return false;
    BOOL sent;
    if (whole) {
        sent = BitBlt(dc, 0, 0, w_, h_, mem_, 0, 0, SRCCOPY);
    } else {
        // The entry after the bottom row is where the span ends, not included; for row 349 that is
        // entry 350, the picture's height. A span that covers no window row counts as sent.
        const int y0 = scale_.first_row[size_t(changed.top)], y1 = scale_.first_row[size_t(changed.bottom) + 1];
        const Rect& r = scale_.rect;
        sent = y1 <= y0 || BitBlt(dc, r.x, r.y + y0, r.w, y1 - y0, mem_, r.x, r.y + y0, SRCCOPY);
    }
    ReleaseDC(win, dc);
    return sent != 0;
}

bool Frame::repaint(HDC dc, const RECT& r, int w, int h) {
    // A bitmap of another size would put the picture in the wrong place, so the caller is told to
    // draw anew.
    if (!bits_ || w != w_ || h != h_) return false;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem_, r.left, r.top, SRCCOPY);
    return true;
}

}  // namespace pc::win32
