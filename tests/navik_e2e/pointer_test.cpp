// The pointer in a real window is the desktop's: where it stands when the
// window opens over it, and where it enters, never where the program's
// mouse reset put it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"
#include "support/xvfb.h"

namespace {

// The last "mouse X Y B" line of the probe's log.
std::string last_mouse(const std::string& log) {
    std::ifstream in(log);
    std::string last;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("mouse ", 0) == 0) last = l;
    return last;
}

bool wait_for_mouse(const std::string& log, const std::string& want) {
    for (int t = 0; t < 15000; t += 50) {
        if (last_mouse(log) == want) return true;
        xvfb::sleep_ms(50);
    }
    return false;
}

TEST(DesktopPointer, ThePointerFollowsTheDesktopsFromWhereItIs) {
    ASSERT_EQ(xvfb::missing_tools(), "") << "scripts/deps installs what the window tests run";
    const char* bin = std::getenv("NAVIK_BIN");
    ASSERT_NE(bin, nullptr);
    fixture::TempDir dir;
    const std::string lsan = child::lsan_ignoring_desktop_bus(dir.path());

    // A 640 x 350 window (square pixels, scale 1) centred on the 1024 x 768
    // screen stands at (192, 209).
    struct Case {
        const char* what;
        int start_x, start_y;  // the desktop pointer when the window opens
        int enter_x, enter_y;  // then where it goes, on the screen
        std::string first, then;
    };
    const Case cases[] = {
        {"over the window from the start", 292, 259, 592, 409, "mouse 100 50 0", "mouse 400 200 0"},
        {"outside, then coming in", 20, 20, 222, 239, "", "mouse 30 30 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xvfb::Server x;
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        x.run({"xdotool", "mousemove", std::to_string(c.start_x), std::to_string(c.start_y)});
        const std::string log = dir.path() + "/probe.log";
        std::remove(log.c_str());
        pid_t probe = xvfb::spawn({std::string(bin) + "/pc_probe", log},
                                  {"DISPLAY=" + x.display(), "NAVIK_SCALE=1", "NAVIK_ASPECT=1:1",
                                   "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0", lsan},
                                  dir.path());
        struct Stop {
            pid_t pid;
            ~Stop() { xvfb::stop(pid); }
        } stop{probe};
        const std::string win = x.find_window("pc_probe", 15000);
        ASSERT_FALSE(win.empty()) << "no probe window";
        auto geometry = x.run({"xdotool", "getwindowgeometry", win});
        ASSERT_NE(geometry.find("Position: 192,209"), std::string::npos) << geometry;
        // The probe resets the mouse driver, which puts the pointer in the
        // middle of the screen (320, 175); the desktop's pointer wins.
        if (!c.first.empty()) {
            EXPECT_TRUE(wait_for_mouse(log, c.first)) << last_mouse(log);
        }
        x.run({"xdotool", "mousemove", std::to_string(c.enter_x), std::to_string(c.enter_y)});
        EXPECT_TRUE(wait_for_mouse(log, c.then)) << last_mouse(log);
    }
}

}  // namespace
