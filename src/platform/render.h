// Turns the current screen (text or graphics, plus the mouse pointer when it
// is shown) into 640 x 350 RGB pixels. Both backends present and photograph
// through this one function, so their pictures agree.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video.h"

namespace pc {

struct Rgb { uint8_t r, g, b; };
extern const Rgb kEgaPalette[16];

// Fills rgb with kScreenW * kScreenH * 3 bytes.
void render_rgb(std::vector<uint8_t>& rgb, bool with_pointer = true);

// Pixel row y (0 to kScreenH - 1) of the same picture as palette indices:
// the surface's own row when nothing lies over it, else scratch, filled.
const uint8_t* render_row(int y, uint8_t* scratch, bool with_pointer = true);

// The pointer covers this many rows from its hot spot (its tip) down.
constexpr int kPointerH = 17;

// Writes 8-bit RGB pixels as a PNG file; false on failure.
bool write_png(const char* path, const uint8_t* rgb, int width, int height);

// Renders the current screen and writes it; false on failure.
bool screenshot_png(const char* path, bool with_pointer = true);

// The source index of each of n pixels scaled from src ones, nearest pixel:
// the one under each pixel's centre. The window and both backends'
// screenshots scale by this one rule.
std::vector<int> nearest(int src, int n);

// F12's picture as the window and the page show it: the screen with its rows
// repeated to 640 x 480 (4:3), or the 640 x 350 screen as it is.
bool screenshot_as_shown(const char* path, bool shape_4_3);

// F12's file name: "navik000.png", "navik001.png", ..., the first one taken
// says is free; empty when all thousand are taken.
std::string next_screenshot_name(const std::function<bool(const char*)>& taken);

}  // namespace pc
