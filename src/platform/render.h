// Turns the current screen (text or graphics, plus the mouse pointer when it
// is shown) into 640 x 350 RGB pixels. Both backends present and photograph
// through this one function, so their pictures agree.
#pragma once
#include <cstdint>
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

}  // namespace pc
