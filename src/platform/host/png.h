// PNG encoding, a host service: libpng on the desktop, the browser's own
// encoder in the page.
#pragma once
#include <cstdint>
#include <vector>

namespace pc::host {

// Encodes width x height 8-bit RGB pixels as a PNG file's bytes.
bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out);

}  // namespace pc::host
