// Reading a screenshot back: a PNG file as 8-bit RGB, its pixels as
// palette colours.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render.h"

// Reads a PNG with the simplified libpng interface as 8-bit RGB.
inline bool read_png(const std::string& path, std::vector<uint8_t>& rgb, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(img));
    w = int(img.width);
    h = int(img.height);
    return png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) != 0;
}

// The EGA colour (0 to 15) of pixel (x, y) of an RGB picture w pixels wide;
// -1 outside the picture or for a colour not in the palette.
inline int ega_at(const std::vector<uint8_t>& rgb, int w, int x, int y) {
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
    if (x < 0 || y < 0 || x >= w || i + 2 >= rgb.size()) return -1;
    for (int c = 0; c < 16; ++c) {
        const pc::Rgb p = pc::kEgaPalette[c];
        if (p.r == rgb[i] && p.g == rgb[i + 1] && p.b == rgb[i + 2]) return c;
    }
    return -1;
}
