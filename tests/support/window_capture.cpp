// Window captures through Xlib: XGetImage of the window's pixels, each
// split by the visual's colour masks into 8-bit red, green and blue.
#include "support/window_capture.h"

#include <png.h>

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xcapture {
namespace {

// The 8-bit value of the field that mask selects in pixel.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long field = (pixel & mask) >> shift, top = mask >> shift;
    return static_cast<uint8_t>(field * 255 / top);
}

}  // namespace

std::vector<uint8_t> window_rgb(const std::string& display, unsigned long window, int width,
                                int height) {
    std::vector<uint8_t> out;
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return out;
    // A window that went away makes the server answer with an error, which
    // must not end the test program.
    auto old_handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attr;
    if (XGetWindowAttributes(dpy, window, &attr) && attr.width >= width && attr.height >= height &&
        attr.visual) {
        XImage* img = XGetImage(dpy, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (img) {
            out.resize(size_t(width) * size_t(height) * 3);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned long p = XGetPixel(img, x, y);
                    uint8_t* rgb = &out[(size_t(y) * size_t(width) + size_t(x)) * 3];
                    rgb[0] = channel(p, attr.visual->red_mask);
                    rgb[1] = channel(p, attr.visual->green_mask);
                    rgb[2] = channel(p, attr.visual->blue_mask);
                }
            XDestroyImage(img);
        }
    }
    XSync(dpy, False);
    XSetErrorHandler(old_handler);
    XCloseDisplay(dpy);
    return out;
}

bool write_png(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    if (rgb.size() != size_t(width) * size_t(height) * 3) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace xcapture
