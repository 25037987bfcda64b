// The window backend end to end: the pc_probe program runs in a real SDL
// window on a private X server; the pointer and the keyboard are worked
// with xdotool, and the window's picture is read back from the server.
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
#include "support/game_fixture.h"
#include "support/probe_drawing.h"

// Last: the X11 headers define macros such as None and Status.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Picture = std::vector<uint8_t>;  // 640 x 350 x RGB

std::string find_in_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string p = (dir.empty() ? "." : dir) + "/" + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Polls cond until it holds or the deadline passes; no fixed sleeps.
bool wait_until(const std::function<bool()>& cond, int timeout_ms = 15000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (cond()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The environment of the test with some variables replaced.
std::vector<std::string> child_env(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool replaced = false;
        for (const std::string& s : set)
            if (v.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(v);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int keep_fd = -1, int stdout_fd = -1) {
    std::vector<char*> a, e;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    e.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(stdout_fd >= 0 ? stdout_fd : devnull, 1);
        if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    return pid;
}

// Waits for a child with a deadline; -1 if it did not end in time.
int wait_exit(pid_t pid, int timeout_ms) {
    int status = -1;
    bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout_ms);
    return ended ? status : -1;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (wait_exit(pid, 5000) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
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

bool read_png(const std::string& path, Picture& out, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    out.assign(PNG_IMAGE_SIZE(img), 0);
    bool ok = png_image_finish_read(&img, nullptr, out.data(), 0, nullptr) != 0;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    png_image_free(&img);
    return ok;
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
    pc::MouseRegs r;
    r.ax = 0;
    pc::int33(r);
    r.ax = 1;
    pc::int33(r);
    pc::mouse_hw_set(x, y, 0);
    Picture pic;
    pc::render_rgb(pic, true);
    pc::reset_machine();
    return pic;
}

// The X server side: a private Xvfb, and what the test asks of it directly.
class XServer {
public:
    ~XServer() {
        if (dpy_) XCloseDisplay(dpy_);
        stop(pid_);
    }

    bool start(const std::string& xvfb) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        // The server picks a free display itself and says which.
        pid_ = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"},
                     child_env({}), fds[1]);
        close(fds[1]);
        std::string number;
        auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && number.find('\n') == std::string::npos) {
            struct pollfd p {fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return false;
        display_ = ":" + number.substr(0, number.find('\n'));
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a gone window is no crash
        dpy_ = XOpenDisplay(display_.c_str());
        return dpy_ != nullptr;
    }

    const std::string& display() const { return display_; }

    bool window_size(unsigned long win, int& w, int& h) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, win, &a)) return false;
        w = a.width;
        h = a.height;
        return true;
    }

    // The window's picture as the server holds it.
    bool capture(unsigned long win, Picture& out) {
        int w, h;
        if (!window_size(win, w, h) || w != pc::kScreenW || h != pc::kScreenH) return false;
        XImage* img = XGetImage(dpy_, win, 0, 0, w, h, AllPlanes, ZPixmap);
        if (!img) return false;
        out.assign(static_cast<size_t>(w) * h * 3, 0);
        auto channel = [](unsigned long px, unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<uint8_t>(((px >> shift) & mask) * 255 / (mask ? mask : 1));
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned long px = XGetPixel(img, x, y);
                uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 3];
                o[0] = channel(px, img->red_mask);
                o[1] = channel(px, img->green_mask);
                o[2] = channel(px, img->blue_mask);
            }
        XDestroyImage(img);
        return true;
    }

    // What a window manager sends when the user closes the window.
    void close_window(unsigned long win) {
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = win;
        ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, win, False, NoEventMask, &ev);
        XFlush(dpy_);
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    Display* dpy_ = nullptr;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = find_in_path("Xvfb");
        xdotool_ = find_in_path("xdotool");
        if (xvfb_.empty() || xdotool_.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        const char* bin = std::getenv("NAVIK_BIN");
        ASSERT_NE(bin, nullptr) << "NAVIK_BIN is not set";
        probe_ = std::string(bin) + "/pc_probe";
        ASSERT_EQ(access(probe_.c_str(), X_OK), 0) << probe_;
        ASSERT_TRUE(x_.start(xvfb_)) << "the X server did not start";
        log_ = dir_.path() + "/probe.log";
    }

    void TearDown() override { stop(probe_pid_); }

    // Runs xdotool with the arguments (split at blanks) and gives its output.
    std::string xdotool(const std::string& args, bool must_succeed = true) {
        std::vector<std::string> argv{xdotool_};
        std::istringstream in(args);
        std::string word;
        while (in >> word) argv.push_back(word);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return {};
        pid_t pid = spawn(argv, child_env({"DISPLAY=" + x_.display()}), -1, fds[1]);
        close(fds[1]);
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = wait_exit(pid, 15000);
        if (must_succeed) {
            EXPECT_EQ(status, 0) << "xdotool " << args;
        }
        return out;
    }

    std::vector<std::string> log() const { return read_lines(log_); }

    bool logged(const char* word, const std::string& line) const {
        auto l = lines_starting(log(), word);
        return !l.empty() && l.back() == line;
    }

    fixture::TempDir dir_;
    XServer x_;
    std::string xvfb_, xdotool_, probe_, log_;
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
    probe_pid_ = spawn({probe_, log_},
                       child_env({"DISPLAY=" + x_.display(), "NAVIK_ASPECT=1:1", "NAVIK_SCALE=1",
                                  "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0", lsan}));
    std::string found;
    ASSERT_TRUE(wait_until([&] {
        found = xdotool("search --name ^pc_probe$", false);
        return !found.empty();
    })) << "no window titled pc_probe";
    const unsigned long win = std::stoul(found);
    const std::string w = std::to_string(win);
    ASSERT_TRUE(wait_until([&] { return !log().empty() && log()[0] == "ready"; }));

    {
        SCOPED_TRACE("the window shows the scripted machine's picture");
        Picture got;
        std::string diff = "no capture";
        bool same = wait_until([&] {
            if (!x_.capture(win, got)) return false;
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
            if (!x_.capture(win, got)) return false;
            diff = compare(got, want_pointer);
            return diff.empty();
        })) << diff;
        xdotool("type h");
        EXPECT_TRUE(wait_until([&] { return logged("key", "key 0x2368"); }));
        EXPECT_TRUE(wait_until([&] { return x_.capture(win, got) && compare(got, want).empty(); }));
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
        ASSERT_TRUE(wait_until([&] { return x_.window_size(win, fw, fh) && fw == 1024 && fh == 768; }))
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
        x_.close_window(win);
        int status = wait_exit(probe_pid_, 15000);
        probe_pid_ = -1;
        ASSERT_NE(status, -1) << "the probe did not end";
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        auto end = lines_starting(log(), "exit");
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].rfind("exit 0 ", 0), 0u) << end[0];
        std::printf("probe: %s\n", end[0].c_str());
    }
}

}  // namespace
