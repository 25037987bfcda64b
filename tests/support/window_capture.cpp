// Window captures through Xlib: XGetImage of the window's pixels, each
// split by the visual's colour masks into 8-bit red, green and blue; the
// window's size and the close request a window manager sends.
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

// A connection to the server for one request; a window that went away makes
// the server answer with an error, which must not end the test program.
class Connection {
public:
    explicit Connection(const std::string& display)
        : dpy_(XOpenDisplay(display.c_str())), old_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ~Connection() {
        if (dpy_) {
            XSync(dpy_, False);
            XCloseDisplay(dpy_);
        }
        XSetErrorHandler(old_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return dpy_; }

private:
    Display* dpy_;
    XErrorHandler old_;
};

}  // namespace

std::vector<uint8_t> window_rgb(const std::string& display, unsigned long window, int width,
                                int height) {
    std::vector<uint8_t> out;
    const Connection c(display);
    Display* dpy = c.get();
    if (!dpy) return out;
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
    return out;
}

bool window_size(const std::string& display, unsigned long window, int& width, int& height) {
    const Connection c(display);
    XWindowAttributes attr;
    if (!c.get() || !XGetWindowAttributes(c.get(), window, &attr)) return false;
    width = attr.width;
    height = attr.height;
    return true;
}

bool close_window(const std::string& display, unsigned long window) {
    const Connection c(display);
    Display* dpy = c.get();
    if (!dpy) return false;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &ev);
    XFlush(dpy);
    return true;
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
