// Shows the picture in the window: an 8-bit DIB section of the window's
// size with the 16-colour palette, the changed rows scaled into it by the
// nearest-pixel rule of every window, and only those rows sent to the
// desktop.
#pragma once
#include <windows.h>

#include <cstdint>

#include "platform/video.h"
#include "platform/view.h"
#include "platform/window.h"

namespace pc::win32 {

class Frame {
public:
    explicit Frame(bool aspect_4_3) : aspect_4_3_(aspect_4_3) {}
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Draws and sends the changed rows, the pointer's old and new rows with
    // them; whole redraws the whole window. False when it could not draw.
    bool show(HWND win, RowSpan changed, bool whole);
    // Sends the part r of the picture again (the desktop lost it); false
    // when the picture is not of the window's size w x h and must be drawn
    // whole.
    bool repaint(HDC dc, const RECT& r, int w, int h);

private:
    bool fit(int w, int h);
    void draw_rows(int top, int bottom);
    void free_bitmap();

    bool aspect_4_3_;
    HDC mem_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint8_t* bits_ = nullptr;
    int w_ = 0, h_ = 0, pitch_ = 0;
    ViewScale scale_;
    PointerRows pointer_rows_;
};

}  // namespace pc::win32
