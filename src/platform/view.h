// Where the 640 x 350 picture stands in a window, which screen pixel each
// window pixel shows, and the way back from a window position to a screen
// pixel. Every window backend shows the picture by these rules.
#pragma once
#include <vector>

namespace pc {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the picture's shape (4:3, as the monitors of the
// time showed it, or square pixels) centred in a w x h area.
Rect picture_rect(int w, int h, bool aspect_4_3);

// The initial window size for a scale of 1 to 4.
void window_size(int scale, bool aspect_4_3, int* w, int* h);

// The screen pixel under (x, y) of the area, clamped to the screen.
void area_to_screen(const Rect& r, int x, int y, int* sx, int* sy);
// A point of the area inside the given screen pixel (its centre).
void screen_to_area(const Rect& r, int sx, int sy, int* x, int* y);

// The picture scaled into a w x h area by the nearest-pixel rule: where it
// stands, the screen column each of its columns shows, and the first area
// row of each screen row (kScreenH + 1 entries, the last one past the
// picture; a screen row no area row shows starts where the next one does).
struct ViewScale {
    Rect rect;
    std::vector<int> src_x;
    std::vector<int> first_row;
};
ViewScale view_scale(int w, int h, bool aspect_4_3);

}  // namespace pc
