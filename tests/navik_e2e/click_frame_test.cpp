// navik's map in a real window, its frames seen as the server's damage
// reports on the window: once a click's button comes up, navik shows the
// finished selection by itself, with no further input; the notes scroll;
// the path's animation runs to its end and leaves its last step named. The
// times (release to last frame, between scrolls, the path's steps) and the
// cost of the animation are printed for the benchmarks' report
// (scripts/bench), never judged here.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

    // The time of the next damage report, up to timeout_ms; false if none came.
    bool next_frame(int timeout_ms, Clock::time_point& at) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            while (XPending(dpy_)) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                if (ev.type != damage_event_ + XDamageNotify) continue;
                at = Clock::now();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, int(left));
        }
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

// Context switches of all of a process's threads (each a wake-up), and
// its CPU time in clock ticks, as pidstat reads them.
struct Usage {
    long switches = 0, ticks = 0;
};
Usage usage(pid_t pid) {
    Usage u;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat");
    std::string field;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i == 14 || i == 15) u.ticks += std::atol(field.c_str());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ec)) {
        std::ifstream st(task.path() / "status");
        for (std::string line; std::getline(st, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                u.switches += std::atol(line.substr(line.find(':') + 1).c_str());
    }
    return u;
}

// navik on a small game with a path, past the game list, the map at its
// start sector 12, with 100 at (6, 7) and 40 at (5, 9).
class ClickedMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(xvfb::missing_tools(), "") << "scripts/deps installs what the window tests run";
        const char* bin = std::getenv("NAVIK_BIN");
        ASSERT_NE(bin, nullptr);
        fixture::Game g;
        g.name = "tst";
        auto& home = g.sector(100, {12, 15, 30});
        home.port = g.add_port(2, 0, "Alpha");
        home.area = "Home";
        // More notes than the three lines hold: they scroll a line every 3 s.
        home.notes = {1, 2, 3, 4, 5};
        for (int n = 1; n <= 5; ++n) g.notes[n] = "note " + std::to_string(n);
        g.sector(12, {100, 40});
        g.sector(15, {100});
        g.sector(30, {100});
        g.sector(40, {12});
        g.path = {12, 100, 15, 100, 30, 100, 12, 40, 12, 100};
        g.write();

        const std::string lsan = child::lsan_ignoring_desktop_bus(dir_.path());
        // A loaded machine may keep a window from showing; a second server is tried.
        for (int attempt = 0; attempt < 2 && win_.empty(); ++attempt) {
            xvfb::stop(navik_);
            server_ = std::make_unique<xvfb::Server>();
            ASSERT_TRUE(server_->ok()) << "Xvfb did not start";
            navik_ = xvfb::spawn({std::string(bin) + "/navik"},
                                 {"DISPLAY=" + server_->display(), "NAVIK_SCALE=1", "NAVIK_ASPECT=1:1",
                                  "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0", "NAVIK_QUICK_START=1", lsan},
                                 dir_.path());
            ASSERT_GT(navik_, 0);
            win_ = server_->find_window("navik", 30000);
        }
        ASSERT_FALSE(win_.empty()) << "no navik window";
        x().run({"xdotool", "windowfocus", "--sync", win_});
        auto pic = wait_for(30000, [](const auto& p) { return xvfb::text_screen_has(p, W, H, "Game number"); });
        ASSERT_TRUE(xvfb::text_screen_has(pic, W, H, "Game number"));
        x().run({"xdotool", "type", "1"});
        x().run({"xdotool", "key", "Return"});
        pic = wait_for(20000, [](const auto& p) { return line_at(p, 300, 14) == "Sector : 12"; });
        ASSERT_EQ(line_at(pic, 300, 14), "Sector : 12");
        watch_ = std::make_unique<Watch>(x().display(), std::stoul(win_));
        ASSERT_TRUE(watch_->ok()) << "the server has no damage or test extension";
    }
    void TearDown() override {
        watch_.reset();
        xvfb::stop(navik_);
    }

    const xvfb::Server& x() const { return *server_; }

    template <class Pred>
    std::vector<int> wait_for(int timeout_ms, Pred pred) const {
        std::vector<int> pic;
        for (int t = 0; t < timeout_ms; t += 100) {
            pic = x().capture(win_, W, H);
            if (!pic.empty() && pred(pic)) break;
            xvfb::sleep_ms(100);
        }
        return pic;
    }

    // Sector 100 clicked as a hand clicks: the pointer over it, the button
    // down a while; the frames of the pointer and the press are over
    // before the release. The frames after it, until the window is quiet.
    Watch::Frames click_100() {
        watch_->move_to(grid::cell_px(6, 7), grid::cell_py(6, 7));
        watch_->frames_until_quiet(Clock::now(), 300);
        watch_->button(true);
        xvfb::sleep_ms(150);
        watch_->frames_until_quiet(Clock::now(), 300);
        const auto released = Clock::now();
        watch_->button(false);
        return watch_->frames_until_quiet(released, 1000);
    }

    fixture::TempDir dir_;
    std::unique_ptr<xvfb::Server> server_;
    pid_t navik_ = -1;
    std::string win_;
    std::unique_ptr<Watch> watch_;
};

TEST_F(ClickedMap, AClickedCellIsShownFinishedWithNoFurtherInput) {
    const Watch::Frames f = click_100();
    // No more input: what the window shows now is the finished selection.
    EXPECT_GT(f.count, 0) << "no frame after the release";
    const std::vector<int> pic = x().capture(win_, W, H);
    EXPECT_EQ(line_at(pic, 300, 14), "Sector : 100  Home   Port : Alpha   Class : 2");
    EXPECT_EQ(line_at(pic, 310, 14), "Warps to 12, 15, 30      Notes 5");
    EXPECT_EQ(xvfb::read_text(pic, W, H, 32 * 8 + 5 + 16, 20 * 7, 2, 15, 8, 7), "15");
    std::printf("click: %d frames after the release, the last %.1f ms after it\n", f.count, f.last_ms);
    RecordProperty("release_to_last_frame_ms", std::to_string(f.last_ms));
}

// The path's nine steps all run between cells on the map once 100 is
// selected; the animation shows frames until it ends, naming its last step.
TEST_F(ClickedMap, ThePathRunsToItsLastStepWithNoFurtherInput) {
    click_100();
    const Usage before = usage(navik_);
    const auto pressed = Clock::now();
    x().run({"xdotool", "key", "t"});
    const Watch::Frames f = watch_->frames_until_quiet(pressed, 1000);
    const Usage after = usage(navik_);
    const std::vector<int> pic = x().capture(win_, W, H);
    EXPECT_EQ(xvfb::read_text(pic, W, H, 0, 1, 9, 15), "12 To 100");
    EXPECT_GT(f.count, 9) << "too few frames for nine animated steps";
    const double s = f.last_ms / 1000;
    std::printf("path: 9 steps in %.0f ms, %.0f ms a step; %d frames; %.0f wake-ups/s, %.2f %% of a core\n",
                f.last_ms, f.last_ms / 9, f.count, double(after.switches - before.switches) / s,
                100.0 * double(after.ticks - before.ticks) / double(sysconf(_SC_CLK_TCK)) / s);
}

// Sector 100's five notes scroll a line at a time while the map waits; the
// time between scrolls is printed.
TEST_F(ClickedMap, TheNotesScrollWithNoFurtherInput) {
    click_100();
    EXPECT_EQ(line_at(x().capture(win_, W, H), 320, 14), "note 1");
    Clock::time_point first{}, at{};
    constexpr int kScrolls = 3;
    for (int i = 0; i < kScrolls; ++i) {
        ASSERT_TRUE(watch_->next_frame(10000, at)) << "the notes did not scroll";
        if (i == 0) first = at;
        watch_->frames_until_quiet(at, 300);
    }
    EXPECT_EQ(line_at(x().capture(win_, W, H), 320, 14), "note 4");
    std::printf("notes: a line every %.0f ms\n",
                std::chrono::duration<double, std::milli>(at - first).count() / (kScrolls - 1));
}

}  // namespace
