// Reading a screenshot back: a PNG file as 8-bit RGB, its pixels as
// palette colours.
#pragma once
#ifdef _WIN32
#include <zlib.h>
#else
#include <png.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render.h"

#ifdef _WIN32
// The Windows build has no libpng: an 8-bit RGB PNG, not interlaced (what
// the programs write), read with zlib, every row filter undone.
inline bool read_png(const std::string& path, std::vector<uint8_t>& rgb, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto be32 = [&](size_t at) {
        return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
    };
    if (f.size() < 8 || std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    std::vector<uint8_t> packed;
    bool header = false;
    for (size_t at = 8; at + 12 <= f.size();) {
        const uint32_t n = be32(at);
        if (at + 12 + n > f.size()) return false;
        const char* type = reinterpret_cast<const char*>(&f[at + 4]);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            w = int(be32(at + 8));
            h = int(be32(at + 12));
            // 8 bits, RGB, not interlaced
            header = n == 13 && f[at + 16] == 8 && f[at + 17] == 2 && f[at + 20] == 0;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), f.begin() + long(at + 8), f.begin() + long(at + 8 + n));
        }
        at += 12 + n;
    }
    if (!header || w <= 0 || h <= 0) return false;
    const size_t row = size_t(w) * 3;
    std::vector<uint8_t> raw((row + 1) * size_t(h));
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size())
        return false;
    rgb.assign(row * size_t(h), 0);
    for (size_t y = 0; y < size_t(h); ++y) {
        const uint8_t filter = raw[y * (row + 1)];
        const uint8_t* in_row = &raw[y * (row + 1) + 1];
        uint8_t* out = &rgb[y * row];
        const uint8_t* up = y ? &rgb[(y - 1) * row] : nullptr;
        for (size_t i = 0; i < row; ++i) {
            const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
            int p = in_row[i];
            switch (filter) {
            case 0: break;
            case 1: p += a; break;
            case 2: p += b; break;
            case 3: p += (a + b) / 2; break;
            case 4: {
                const int e = a + b - c, pa = std::abs(e - a), pb = std::abs(e - b), pc = std::abs(e - c);
                p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: return false;
            }
            out[i] = uint8_t(p);
        }
    }
    return true;
}
#else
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
#endif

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
