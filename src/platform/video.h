// The display adapter: an 80 x 25 text screen and a 640 x 350, 16-colour
// graphics surface, with the graphics-library operations the programs use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

constexpr int kScreenW = 640;
constexpr int kScreenH = 350;
constexpr int kTextCols = 80;
constexpr int kTextRows = 25;

enum class VideoMode { Text, Graphics };

struct TextCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;  // foreground in the low nibble, background in the high
};

struct VideoState {
    VideoMode mode = VideoMode::Text;
    uint8_t pixels[kScreenH][kScreenW] = {};  // palette index per pixel
    TextCell text[kTextRows][kTextCols];
    int color = 15;                           // current drawing colour
    int vp_left = 0, vp_top = 0, vp_right = kScreenW - 1, vp_bottom = kScreenH - 1;
    int thickness = 1;                        // 1 or 3
    int text_size = 1;                        // 1: 8 x 8, 2: 16 x 16
    uint64_t generation = 0;                  // bumped on every visible change
};

// Pixel rows top to bottom (both included) of the picture; empty when top > bottom.
struct RowSpan {
    int top = kScreenH, bottom = -1;
    bool empty() const { return top > bottom; }
    void add(int t, int b);  // widened to take rows t to b as well, clamped to the screen
};

const VideoState& video();
VideoState& video_mut();   // for the console and tests; bump generation after writing
void video_touch();        // marks the whole picture changed
void video_touch_rows(int top, int bottom);  // marks only these rows changed
void video_touch_overlay();  // the pointer over the picture changed, not the picture
// The rows changed since the last call (all of them in text mode), for the
// window, which sends only those to the desktop; the span starts empty again.
RowSpan video_take_changed_rows();
void video_reset();        // text mode, cleared, defaults

// Graphics-library operations (the classic names and argument orders).
void initgraph(int* driver, int* mode, const char* path);  // driver 9, mode 1
void closegraph();
void cleardevice();
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();
void setcolor(int color);
int getcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void settextstyle(int font, int direction, int size);
void line(int x1, int y1, int x2, int y2);   // current colour and thickness
// Lines on the screen are walked by the error term, or (the page's way, on
// for WebAssembly) with each pixel's place worked out on its own; the pixels
// are the same. For tests, which draw both ways.
void video_walk_lines_by_steps(bool on);
void putpixel(int x, int y, int color);
int getpixel(int x, int y);                   // 0 off screen
void outtextxy(int x, int y, const char* text);  // 8 x 8 font, current size
// The whole picture kept and put back as it was (the library's getimage and
// putimage over the full screen).
using Image = std::vector<uint8_t>;
void getimage(Image& out);
void putimage(const Image& in);  // an image of another size is ignored

// A log of the drawing calls, for tests and benchmarks that look at what was
// drawn and in which order. Coordinates are as passed (before the viewport
// origin is added); a clear of the viewport logs its rectangle.
struct DrawCall {
    enum Kind : uint8_t { Clear, ClearViewport, Line, Pixel, Text };
    Kind kind;
    int color;
    int x1, y1, x2, y2;
    std::string text;
};
void video_record(std::vector<DrawCall>* log);  // null stops recording

}  // namespace pc
