// PNG files in the page, encoded by the browser.
#include <emscripten.h>

#include <cstdlib>

#include "platform/host/png.h"

// Puts the RGB pixels on a canvas of the page's and has it encode them;
// the PNG's bytes in a buffer from malloc, its size in *size.
EM_JS(uint8_t*, page_encode_png, (const uint8_t* rgb, int w, int h, int* size), {
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var context = canvas.getContext('2d');
    var image = context.createImageData(w, h);
    for (var i = 0, j = 0; i < w * h * 3; i += 3, j += 4) {
        image.data[j] = HEAPU8[rgb + i];
        image.data[j + 1] = HEAPU8[rgb + i + 1];
        image.data[j + 2] = HEAPU8[rgb + i + 2];
        image.data[j + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    var text = atob(canvas.toDataURL('image/png').split(',')[1]);
    var out = _malloc(text.length);
    if (!out) return 0;
    for (var k = 0; k < text.length; ++k) HEAPU8[out + k] = text.charCodeAt(k);
    HEAP32[size >> 2] = text.length;
    return out;
});

namespace pc::host {

bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
    int size = 0;
    uint8_t* bytes = page_encode_png(rgb, width, height, &size);
    if (!bytes) return false;
    out.assign(bytes, bytes + size);
    std::free(bytes);
    return size > 0;
}

}  // namespace pc::host
