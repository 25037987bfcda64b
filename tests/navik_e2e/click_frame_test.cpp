// A click on a cell of navik's map in a real window: once the button comes
// up, navik shows the finished picture by itself, with no further input.
// The frames are seen as the server's damage reports on the window; the
// time from the release to the last of them is printed for the benchmarks'
// report (scripts/bench), never judged here.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/child.h"
#include "support/game_fixture.h"
#include "support/grid_points.h"
#include "support/xvfb.h"

// Last: the X11 headers define macros such as None and Status.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 640, H = 350;

std::string line_at(const std::vector<int>& pic, int y, int color) {
    return xvfb::read_text(pic, W, H, 0, y, 80, color);
}

// Our own connection to the server: the button pressed and released as a
// hand would, and the window's damage reports as they come.
class Watch {
public:
    Watch(const std::string& display, unsigned long win) : win_(win) {
        dpy_ = XOpenDisplay(display.c_str());
        int base = 0, err = 0, major = 0, minor = 0;
        if (!dpy_ || !XDamageQueryExtension(dpy_, &damage_event_, &err) ||
            !XTestQueryExtension(dpy_, &base, &err, &major, &minor))
            return;
        damage_ = XDamageCreate(dpy_, win_, XDamageReportRawRectangles);
        XSync(dpy_, False);
        ok_ = true;
    }
    ~Watch() {
        if (!dpy_) return;
        if (ok_) XDamageDestroy(dpy_, damage_);
        XCloseDisplay(dpy_);
    }
    bool ok() const { return ok_; }

    void move_to(int x, int y) {
        int rx = 0, ry = 0;
        ::Window child;
        XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(dpy_, -1, rx, ry, 0);
        XSync(dpy_, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(dpy_, 1, down ? True : False, 0);
        XSync(dpy_, False);
    }

    struct Frames {
        int count = 0;
        double last_ms = 0;  // after from
    };
    // The damage reports until quiet_ms pass without one, timed from from.
    Frames frames_until_quiet(Clock::time_point from, int quiet_ms) {
        Frames f;
        auto last = Clock::now();
        for (;;) {
            while (XPending(dpy_)) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (ev.type != damage_event_ + XDamageNotify) continue;
                last = Clock::now();
                ++f.count;
                f.last_ms = std::chrono::duration<double, std::milli>(last - from).count();
            }
            const auto left = quiet_ms - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last).count();
            if (left <= 0) return f;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, int(left));
        }
    }

private:
    Display* dpy_ = nullptr;
    unsigned long win_;
    int damage_event_ = 0;
    Damage damage_ = 0;
    bool ok_ = false;
};

TEST(NavikWindow, AClickedCellIsShownFinishedWithNoFurtherInput) {
    ASSERT_EQ(xvfb::missing_tools(), "") << "scripts/deps installs what the window tests run";
    const char* bin = std::getenv("NAVIK_BIN");
    ASSERT_NE(bin, nullptr);

    fixture::TempDir dir;
    fixture::Game g;
    g.name = "tst";
    auto& home = g.sector(100, {12, 15, 30});
    home.port = g.add_port(2, 0, "Alpha");
    home.area = "Home";
    g.sector(12, {100, 40});
    g.sector(15, {100});
    g.sector(30, {100});
    g.sector(40, {12});
    g.write();

    const std::string lsan = child::lsan_ignoring_desktop_bus(dir.path());
    std::unique_ptr<xvfb::Server> server;
    pid_t navik = -1;
    struct Stop {
        pid_t& pid;
        ~Stop() { xvfb::stop(pid); }
    } stop{navik};
    // A loaded machine may keep a window from showing; a second server is tried.
    std::string win;
    for (int attempt = 0; attempt < 2 && win.empty(); ++attempt) {
        xvfb::stop(navik);
        server = std::make_unique<xvfb::Server>();
        ASSERT_TRUE(server->ok()) << "Xvfb did not start";
        navik = xvfb::spawn({std::string(bin) + "/navik"},
                            {"DISPLAY=" + server->display(), "NAVIK_SCALE=1", "NAVIK_ASPECT=1:1",
                             "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0", lsan},
                            dir.path());
        ASSERT_GT(navik, 0);
        win = server->find_window("navik", 30000);
    }
    ASSERT_FALSE(win.empty()) << "no navik window";
    const xvfb::Server& x = *server;
    x.run({"xdotool", "windowfocus", "--sync", win});
    auto wait_for = [&](int timeout_ms, auto pred) {
        std::vector<int> pic;
        for (int t = 0; t < timeout_ms; t += 100) {
            pic = x.capture(win, W, H);
            if (!pic.empty() && pred(pic)) break;
            xvfb::sleep_ms(100);
        }
        return pic;
    };
    auto pic = wait_for(30000, [](const auto& p) { return xvfb::text_screen_has(p, W, H, "Game number"); });
    ASSERT_TRUE(xvfb::text_screen_has(pic, W, H, "Game number"));
    x.run({"xdotool", "type", "1"});
    x.run({"xdotool", "key", "Return"});
    pic = wait_for(20000, [](const auto& p) { return line_at(p, 300, 14) == "Sector : 12"; });
    ASSERT_EQ(line_at(pic, 300, 14), "Sector : 12");

    Watch watch(x.display(), std::stoul(win));
    ASSERT_TRUE(watch.ok()) << "the server has no damage or test extension";
    // The pointer over sector 100 at (6, 7), the button down a while; the
    // frames of the pointer and the press are over before the release.
    watch.move_to(grid::cell_px(6, 7), grid::cell_py(6, 7));
    watch.frames_until_quiet(Clock::now(), 300);
    watch.button(true);
    xvfb::sleep_ms(150);
    watch.frames_until_quiet(Clock::now(), 300);
    const auto released = Clock::now();
    watch.button(false);
    const Watch::Frames f = watch.frames_until_quiet(released, 1000);

    // No more input: what the window shows now is the finished selection.
    EXPECT_GT(f.count, 0) << "no frame after the release";
    pic = x.capture(win, W, H);
    EXPECT_EQ(line_at(pic, 300, 14), "Sector : 100  Home   Port : Alpha   Class : 2");
    EXPECT_EQ(line_at(pic, 310, 14), "Warps to 12, 15, 30      Notes 0");
    EXPECT_EQ(xvfb::read_text(pic, W, H, 32 * 8 + 5 + 16, 20 * 7, 2, 15, 8, 7), "15");
    std::printf("click: %d frames after the release, the last %.1f ms after it\n", f.count, f.last_ms);
    RecordProperty("release_to_last_frame_ms", std::to_string(f.last_ms));
}

}  // namespace
