// PNG encoding on the desktop, through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/host/png.h"

namespace pc::host {
namespace {

// libpng hands the encoded bytes here.
struct PngBytes {
    uint8_t* data = nullptr;
    size_t size = 0, room = 0;
    bool failed = false;
};

void png_append(png_structp png, png_bytep bytes, png_size_t n) {
    auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (out->failed) return;
    if (out->size + n > out->room) {
        size_t room = out->room ? out->room : 65536;
        while (room < out->size + n) room *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(out->data, room));
        if (!grown) {
            out->failed = true;
            return;
        }
        out->data = grown;
        out->room = room;
    }
    std::memcpy(out->data + out->size, bytes, n);
    out->size += n;
}

void png_no_flush(png_structp) {}

// Kept free of C++ objects: libpng reports errors by longjmp.
bool encode_png(PngBytes* out, const uint8_t* rgb, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, png_append, png_no_flush);
    // A screenshot is taken while the program waits: the fastest level and
    // no search for a filter keep it short, the pixels the same.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + size_t(y) * size_t(width) * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return !out->failed;
}

}  // namespace

bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
    PngBytes bytes;
    const bool ok = encode_png(&bytes, rgb, width, height);
    if (ok) out.assign(bytes.data, bytes.data + bytes.size);
    std::free(bytes.data);
    return ok;
}

}  // namespace pc::host
