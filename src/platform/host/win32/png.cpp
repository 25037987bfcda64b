// PNG encoding with zlib alone, for a host without libpng (Windows): the
// signature, the header, the rows (each with filter "none") deflated into
// one data chunk at the fastest level, as the desktop encodes them.
#include "platform/host/png.h"

#include <zlib.h>

#include <cstring>

namespace pc::host {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    const size_t at = out.size();
    out.resize(at + 4 + size);
    std::memcpy(&out[at], type, 4);
    if (size) std::memcpy(&out[at + 4], data, size);
    put32(out, uint32_t(crc32(0, out.data() + at, uInt(size + 4))));
}

}  // namespace

bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
    if (width <= 0 || height <= 0) return false;
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> raw((row + 1) * size_t(height), 0);  // each row after its filter byte
    for (int y = 0; y < height; ++y) std::memcpy(&raw[size_t(y) * (row + 1) + 1], rgb + size_t(y) * row, row);
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 1) != Z_OK) return false;

    out.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    uint8_t header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8;   // bits per sample
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, each row's own filter byte
    header[12] = 0;  // not interlaced
    chunk(out, "IHDR", header, sizeof header);
    chunk(out, "IDAT", packed.data(), packed_size);
    chunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace pc::host
