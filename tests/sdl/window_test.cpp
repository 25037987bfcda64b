// The window backend end to end: the pc_probe program runs in a real SDL
// window on a private X server; the pointer and the keyboard are worked
// with xdotool, and the window's picture is read back from the server.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mousedrv.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/script/script_run.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "platform/view.h"
#include "support/child.h"
#include "support/game_fixture.h"
#include "support/png_read.h"
#include "support/probe_drawing.h"
#include "support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using Picture = std::vector<uint8_t>;  // 640 x 350 x RGB

// Polls cond until it holds or the deadline passes; no fixed sleeps.
bool wait_until(const std::function<bool()>& cond, int timeout_ms = 15000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (cond()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const char* word) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(word, 0) == 0) out.push_back(l);
    return out;
}

// Where two pictures differ: the count and the first pixel, for messages.
std::string compare(const Picture& got, const Picture& want) {
    if (got.size() != want.size()) return "sizes differ";
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < want.size(); i += 3)
        if (std::memcmp(&got[i], &want[i], 3) != 0 && bad++ == 0) first = i / 3;
    if (bad == 0) return {};
    char msg[160];
    std::snprintf(msg, sizeof msg, "%zu pixels differ, the first at (%zu, %zu)", bad,
                  first % pc::kScreenW, first / pc::kScreenW);
    return msg;
}

int probe_drawing_entry() {
    probe::draw_test_picture();
    pc::MouseRegs reset;
    reset.ax = 0;
    pc::int33(reset);
    pc::delay(1000);
    return 0;
}

// The picture the scripted machine photographs of the same drawing.
Picture scripted_picture() {
    pc::reset_machine();
    pc::script::RunOptions opt;
    opt.script_text = "wait 200\nshot expected.png\n";
    pc::script::RunResult r = pc::script::run_scripted(probe_drawing_entry, opt);
    EXPECT_EQ(r.end, pc::script::RunEnd::ProgramEnded) << r.message;
    Picture pic;
    int w = 0, h = 0;
    EXPECT_TRUE(read_png("expected.png", pic, w, h));
    EXPECT_EQ(w, pc::kScreenW);
    EXPECT_EQ(h, pc::kScreenH);
    return pic;
}

// The same drawing with the mouse pointer shown at (x, y).
Picture picture_with_pointer(int x, int y) {
    pc::reset_machine();
    pc::mouse_hw_install(pc::MouseInstall::Driver);
    probe::draw_test_picture();
    probe::show_pointer_at(x, y);
    Picture pic;
    pc::render_rgb(pic, true);
    pc::reset_machine();
    return pic;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(xvfb::missing_tools(), "") << "scripts/deps installs what the window tests run";
        const char* bin = std::getenv("NAVIK_BIN");
        ASSERT_NE(bin, nullptr) << "NAVIK_BIN is not set";
        probe_ = std::string(bin) + "/pc_probe";
        ASSERT_EQ(access(probe_.c_str(), X_OK), 0) << probe_;
        ASSERT_TRUE(x_.ok()) << "the X server did not start";
        log_ = dir_.path() + "/probe.log";
    }

    void TearDown() override { xvfb::stop(probe_pid_); }

    // Runs xdotool with the arguments (split at blanks) and gives its output.
    std::string xdotool(const std::string& args, bool must_succeed = true) {
        std::vector<std::string> argv{"xdotool"};
        std::istringstream in(args);
        std::string word;
        while (in >> word) argv.push_back(word);
        int status = 0;
        const std::string out = x_.run(argv, &status);
        if (must_succeed) {
            EXPECT_EQ(status, 0) << "xdotool " << args;
        }
        return out;
    }

    // The window's picture as the server holds it, while it is screen-sized.
    bool capture(const std::string& win, Picture& out) {
        int w = 0, h = 0;
        if (!x_.window_size(win, w, h) || w != pc::kScreenW || h != pc::kScreenH) return false;
        out = x_.capture_rgb(win, w, h);
        return !out.empty();
    }

    std::vector<std::string> log() const { return read_lines(log_); }

    bool logged(const char* word, const std::string& line) const {
        auto l = lines_starting(log(), word);
        return !l.empty() && l.back() == line;
    }

    fixture::TempDir dir_;
    xvfb::Server x_;
    std::string probe_, log_;
    pid_t probe_pid_ = -1;
};

TEST_F(WindowTest, ProgramSeesThePointerAndKeysAndShowsTheScriptedPicture) {
    const Picture want = scripted_picture();
    ASSERT_FALSE(want.empty());

    // The desktop's message-bus library keeps a buffer until the process
    // ends; in sanitizer builds that must not count as our leak.
    const std::string supp = dir_.path() + "/lsan.supp";
    std::ofstream(supp) << "leak:libdbus-1.so\n";
    std::string lsan = "LSAN_OPTIONS=suppressions=" + supp;
    if (const char* old = std::getenv("LSAN_OPTIONS")) lsan += std::string(":") + old;
    probe_pid_ = xvfb::spawn({probe_, log_}, {"DISPLAY=" + x_.display(), "NAVIK_ASPECT=1:1", "NAVIK_SCALE=1",
                                              "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0", lsan});
    const std::string w = x_.find_window("pc_probe", 15000);
    ASSERT_FALSE(w.empty()) << "no window titled pc_probe";
    ASSERT_TRUE(wait_until([&] { return !log().empty() && log()[0] == "ready"; }));

    {
        SCOPED_TRACE("the window shows the scripted machine's picture");
        Picture got;
        std::string diff = "no capture";
        bool same = wait_until([&] {
            if (!capture(w, got)) return false;
            diff = compare(got, want);
            return diff.empty();
        });
        if (!same && !got.empty()) {
            // Kept beside the programs (the test's own folder goes away).
            std::string keep = std::string(std::getenv("NAVIK_BIN")) + "/window_test_capture.png";
            pc::write_png(keep.c_str(), got.data(), pc::kScreenW, pc::kScreenH);
            ADD_FAILURE() << "the window's picture is in " << keep;
        }
        EXPECT_TRUE(same) << diff;
    }

    {
        SCOPED_TRACE("the shown pointer is drawn where the desktop's pointer is");
        const Picture want_pointer = picture_with_pointer(100, 80);
        ASSERT_NE(compare(want_pointer, want), "");
        xdotool("mousemove --window " + w + " 100 80");
        EXPECT_TRUE(wait_until([&] { return logged("mouse", "mouse 100 80 0"); }));
        xdotool("windowfocus --sync " + w);
        xdotool("type s");
        EXPECT_TRUE(wait_until([&] { return logged("key", "key 0x1F73"); }));
        Picture got;
        std::string diff = "no capture";
        EXPECT_TRUE(wait_until([&] {
            if (!capture(w, got)) return false;
            diff = compare(got, want_pointer);
            return diff.empty();
        })) << diff;
        xdotool("type h");
        EXPECT_TRUE(wait_until([&] { return logged("key", "key 0x2368"); }));
        EXPECT_TRUE(wait_until([&] { return capture(w, got) && compare(got, want).empty(); }));
    }

    {
        SCOPED_TRACE("pointer positions and buttons");
        struct Step {
            std::string act, seen;
        };
        const Step steps[] = {
            {"mousemove --window " + w + " 10 10", "mouse 10 10 0"},
            {"mousemove --window " + w + " 639 349", "mouse 639 349 0"},
            {"mousemove --window " + w + " 0 0", "mouse 0 0 0"},
            {"mousemove --window " + w + " 321 123", "mouse 321 123 0"},
            {"mousedown 1", "mouse 321 123 1"},
            {"mousemove --window " + w + " 400 200", "mouse 400 200 1"},  // a drag
            {"mouseup 1", "mouse 400 200 0"},
            {"mousedown 3", "mouse 400 200 2"},
            {"mousedown 2", "mouse 400 200 6"},
            {"mouseup 3", "mouse 400 200 4"},
            {"mouseup 2", "mouse 400 200 0"},
        };
        std::vector<std::string> seen;
        for (const Step& s : steps) {
            xdotool(s.act);
            EXPECT_TRUE(wait_until([&] { return logged("mouse", s.seen); })) << s.act;
            seen.push_back(s.seen);
        }
        // Exactly those states, nothing in between, from the first move on.
        auto mouse = lines_starting(log(), "mouse");
        auto first = std::find(mouse.begin(), mouse.end(), seen.front());
        EXPECT_EQ(std::vector<std::string>(first, mouse.end()), seen);
    }

    size_t keys_seen = 0;
    {
        SCOPED_TRACE("key codes");
        xdotool("windowfocus --sync " + w);
        xdotool("type aZ1");
        // Num Lock starts off on the server: the keypad gives cursor codes,
        // then digits once it is on. F12 takes a screenshot and reaches the
        // program as nothing.
        xdotool("key Return Escape BackSpace Tab space Up Down Left Right F1 shift+a KP_Up "
                "Num_Lock KP_End KP_Down KP_Insert KP_Prior Num_Lock F12 KP_Left q");
        const std::vector<std::string> want_keys = {
            "key 0x1F73", "key 0x2368",                                            // s h, above
            "key 0x1E61", "key 0x2C5A", "key 0x0231",                              // a Z 1
            "key 0x1C0D", "key 0x011B", "key 0x0E08", "key 0x0F09", "key 0x3920",  // Enter Esc BS Tab Space
            "key 0x4800", "key 0x5000", "key 0x4B00", "key 0x4D00",                // arrows
            "key 0x3B00", "key 0x1E41", "key 0x4800",                              // F1, A, keypad 8
            "key 0x4F31", "key 0x5032", "key 0x5230", "key 0x4939",                // keypad 1 2 0 9
            "key 0x4B00", "key 0x1071",                                            // keypad 4, q
        };
        EXPECT_TRUE(wait_until([&] { return logged("key", want_keys.back()); }));
        EXPECT_EQ(lines_starting(log(), "key"), want_keys);

        SCOPED_TRACE("a key that comes while the program waits in a blocking read");
        xdotool("type w");
        EXPECT_TRUE(wait_until([&] { return logged("key", "key 0x1177"); }));
        xdotool("type x");
        EXPECT_TRUE(wait_until([&] { return logged("key", "key 0x2D78"); }));

        SCOPED_TRACE("typing to a child program while it runs");
        xdotool("type c");
        EXPECT_TRUE(wait_until([&] { return logged("key", "key 0x2E63"); }));
        xdotool("type hi");
        xdotool("key Return");
        EXPECT_TRUE(wait_until([&] { return logged("system", "system 0"); }));
        keys_seen = want_keys.size() + 3;  // the child took "hi" and Enter
        EXPECT_EQ(lines_starting(log(), "key").size(), keys_seen);

        SCOPED_TRACE("F12 saved the picture in the current directory");
        Picture shot;
        int sw = 0, sh = 0;
        EXPECT_TRUE(wait_until([&] { return read_png("navik000.png", shot, sw, sh); }));
        EXPECT_EQ(compare(shot, want), "");
    }

    {
        SCOPED_TRACE("Alt+Enter (there and back) reaches the program as nothing");
        xdotool("key alt+Return alt+Return q");
        EXPECT_TRUE(wait_until([&] { return lines_starting(log(), "key").size() == keys_seen + 1; }));
        EXPECT_EQ(lines_starting(log(), "key").back(), "key 0x1071");
    }

    {
        // Without a window manager the server cannot show full screen, so
        // the letterbox is seen in a window made larger instead.
        SCOPED_TRACE("a larger window letterboxes the picture and maps the pointer back");
        xdotool("windowmove " + w + " 0 0");
        xdotool("windowsize " + w + " 1024 768");
        int fw = 0, fh = 0;
        ASSERT_TRUE(wait_until([&] { return x_.window_size(w, fw, fh) && fw == 1024 && fh == 768; }))
            << "the window stayed " << fw << "x" << fh;
        // The picture is 1024 x 560 at y 104: the centre is the screen's
        // centre, and the black bar above it clamps to row 0.
        xdotool("mousemove --window " + w + " 512 384");
        EXPECT_TRUE(wait_until([&] { return logged("mouse", "mouse 320 175 0"); }));
        xdotool("mousemove --window " + w + " 1023 20");
        EXPECT_TRUE(wait_until([&] { return logged("mouse", "mouse 639 0 0"); }));
        xdotool("mousemove --window " + w + " 2 106");
        EXPECT_TRUE(wait_until([&] { return logged("mouse", "mouse 1 1 0"); }));
    }

    {
        SCOPED_TRACE("closing the window ends the program with status 0");
        x_.close_window(w);
        const int status = xvfb::wait_exit(probe_pid_, 15000);
        ASSERT_NE(status, -1) << "the probe did not end";
        probe_pid_ = -1;
        EXPECT_EQ(status, 0);
        auto end = lines_starting(log(), "exit");
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].rfind("exit 0 ", 0), 0u) << end[0];
        std::printf("probe: %s\n", end[0].c_str());
    }
}

// F12 saves the screen as the window shows it: 640 x 480 in a 4:3 window,
// each screen row repeated by the window's own nearest-pixel rule; with
// NAVIK_SHOT_ASPECT=1:1 the 640 x 350 screen as it is. Either way the title
// says so for a few seconds and then is the program's name again.
TEST_F(WindowTest, F12SavesTheScreenAsTheWindowShowsItAndTheTitleTellsForAWhile) {
    const Picture screen = scripted_picture();
    ASSERT_FALSE(screen.empty());
    Picture tall(size_t(pc::kScreenW) * 480 * 3);
    const std::vector<int> rows = pc::nearest(pc::kScreenH, 480);
    for (int y = 0; y < 480; ++y)
        std::memcpy(&tall[size_t(y) * pc::kScreenW * 3], &screen[size_t(rows[size_t(y)]) * pc::kScreenW * 3],
                    size_t(pc::kScreenW) * 3);
    struct Case {
        const char* shot_aspect;  // NAVIK_SHOT_ASPECT, null unset
        const char* file;
        int height;
        const Picture* want;
    };
    const Case cases[] = {{nullptr, "navik000.png", 480, &tall}, {"1:1", "navik001.png", pc::kScreenH, &screen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> env{"DISPLAY=" + x_.display(), "NAVIK_ASPECT=4:3", "NAVIK_SCALE=1",
                                     "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0",
                                     child::lsan_ignoring_desktop_bus(dir_.path())};
        if (c.shot_aspect) env.push_back(std::string("NAVIK_SHOT_ASPECT=") + c.shot_aspect);
        probe_pid_ = xvfb::spawn({probe_, log_}, env);
        const std::string w = x_.find_window("pc_probe", 15000);
        ASSERT_FALSE(w.empty()) << "no window titled pc_probe";
        ASSERT_TRUE(wait_until([&] { return !log().empty() && log()[0] == "ready"; }));
        auto title = [&] {
            std::string t = x_.run({"xdotool", "getwindowname", w});
            if (!t.empty() && t.back() == '\n') t.pop_back();
            return t;
        };
        EXPECT_EQ(title(), "pc_probe");
        xdotool("windowfocus --sync " + w);
        xdotool("key F12");
        Picture shot;
        int sw = 0, sh = 0;
        EXPECT_TRUE(wait_until([&] { return read_png(c.file, shot, sw, sh); }));
        EXPECT_EQ(sw, pc::kScreenW);
        EXPECT_EQ(sh, c.height);
        EXPECT_TRUE(shot == *c.want) << "the picture differs from the screen as the window shows it";
        EXPECT_TRUE(wait_until([&] { return title() == std::string("pc_probe - screenshot ") + c.file; }))
            << title();
        // A deadline, not a measure: the title goes back within a few seconds.
        EXPECT_TRUE(wait_until([&] { return title() == "pc_probe"; }, 30000)) << title();
        x_.close_window(w);
        EXPECT_NE(xvfb::wait_exit(probe_pid_, 15000), -1);
        probe_pid_ = -1;
    }
}

}  // namespace
