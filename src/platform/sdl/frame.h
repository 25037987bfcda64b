// Shows the picture in the window: the rows changed since the last frame are
// scaled to the window (nearest pixel, as the desktop's own scaled copy
// would) through a 16-entry palette in the window's pixel format, written
// straight into the window's pixels, and only those rows go to the desktop.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/video.h"
#include "platform/view.h"
#include "platform/window.h"

namespace pc::sdl {

class Frame {
public:
    Frame(SDL_Window* win, bool aspect_4_3);
    // Draws and sends the changed rows, the pointer's old and new rows with
    // them; whole sends the whole window (after an expose or a resize).
    // False when the window has no pixels to draw into.
    bool show(RowSpan changed, bool whole);
    // The window rows last sent, for tests and benchmarks.
    int last_sent_rows() const { return sent_rows_; }

private:
    void take_surface(SDL_Surface* s);
    void draw_rows(int top, int bottom);
    template <int K>
    void widen(const uint8_t* src, uint32_t* out) const;

    SDL_Window* win_;
    bool aspect_4_3_;
    SDL_Surface* surface_ = nullptr;  // the window's pixels, as last seen
    int surface_w_ = 0, surface_h_ = 0;
    Rect rect_;                   // where the picture stands in the window
    uint32_t palette_[16] = {};
    std::vector<int> src_x_;      // the screen column of each window column of the picture
    std::vector<int> first_row_;  // the first window row of each screen row, and one past the last
    PointerRows pointer_rows_;
    int sent_rows_ = 0;
};

}  // namespace pc::sdl
