// What the window tests ask of an X server straight through Xlib: a window's
// pixels as 8-bit RGB triples, row by row, its size, and closing it; kept
// apart so the X headers' macros stay out of tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xcapture {

// The top-left width x height pixels of the window; empty when the server
// or the window cannot be reached or the window is smaller.
std::vector<uint8_t> window_rgb(const std::string& display, unsigned long window, int width,
                                int height);

// The window's size; false when the server or the window cannot be reached.
bool window_size(const std::string& display, unsigned long window, int& width, int& height);

// Asks the window to close, as a window manager does when the user closes
// it; false when the server cannot be reached.
bool close_window(const std::string& display, unsigned long window);

// Writes RGB triples as a PNG file; false when it cannot.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace xcapture
