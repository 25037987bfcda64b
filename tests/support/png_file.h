// A PNG written by the machine read back as 8-bit RGB, and its pixels as
// palette colours.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render.h"

namespace pngfile {

// Reads the PNG at path with libpng's simplified interface; false when it
// is missing or not a PNG.
inline bool read_rgb(const std::string& path, std::vector<uint8_t>& rgb, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(img), 0);
    const bool ok = png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) != 0;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    png_image_free(&img);
    return ok;
}

// The EGA colour (0 to 15) of pixel (x, y) of an RGB picture w pixels wide;
// -1 for a colour outside the palette.
inline int ega_at(const std::vector<uint8_t>& rgb, int w, int x, int y) {
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
    if (i + 2 >= rgb.size()) return -1;
    for (int c = 0; c < 16; ++c) {
        const pc::Rgb p = pc::kEgaPalette[c];
        if (p.r == rgb[i] && p.g == rgb[i + 1] && p.b == rgb[i + 2]) return c;
    }
    return -1;
}

}  // namespace pngfile
