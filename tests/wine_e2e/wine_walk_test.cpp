// The Windows build under Wine, on a private X server: navik.exe walked
// through the demo game with xdotool (credits, chooser, map, selections,
// SAVE, LOAD, PATH, PRINT) shows, at each stop, the very pixels the Linux
// build's scripted machine shows for the same walk, once the window's 4:3
// scaling is undone by the nearest-pixel rule; the files it writes are the
// Linux build's; and pairex.exe prints what Linux pairex prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video.h"
#include "platform/view.h"
#include "support/child.h"
#include "support/png_read.h"
#include "support/temp_dir.h"
#include "support/wine.h"
#include "support/xvfb.h"

namespace {

constexpr int W = 640, H = 480;  // the window at scale 1 and 4:3
constexpr int kParkX = 630, kParkY = 345;  // where the pointer waits between steps

// The Windows build's programs: NAVIK_WINDOWS_BIN names their folder, as
// NAVIK_BIN names the Linux build's.
std::string windows_bin() {
    const char* b = std::getenv("NAVIK_WINDOWS_BIN");
    return b ? b : "";
}

std::string windows_program(const char* name) { return windows_bin() + "/" + name; }

std::string linux_program(const char* name) { return child::bin_dir() + "/" + name; }

// The shared prefix of the binary: made once, its programs stopped after each test.
wine::Prefix& prefix() {
    static wine::Prefix p;
    return p;
}

void check_tools() {
    ASSERT_EQ(xvfb::missing_tools(), "") << "scripts/deps installs what the window tests run";
    ASSERT_TRUE(wine::installed()) << "scripts/deps installs wine64";
    ASSERT_FALSE(child::bin_dir().empty()) << "NAVIK_BIN names the Linux build's programs";
    ASSERT_FALSE(windows_bin().empty()) << "NAVIK_WINDOWS_BIN names the Windows build's programs";
    for (const char* exe : {"navik.exe", "pairex.exe"})
        ASSERT_EQ(access(windows_program(exe).c_str(), R_OK), 0) << windows_program(exe) << " is not built";
    ASSERT_TRUE(prefix().ok()) << prefix().why();
}

void make_demo(const std::string& dir) {
    const std::string here = std::filesystem::current_path();
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const child::Result r = child::run({linux_program("demogen"), "--name", "demo", "--seed", "1"});
    std::filesystem::current_path(here);
    ASSERT_EQ(r.status, 0) << r.err;
}

// One stop of the walk: an input, or a look at the screen.
struct Step {
    enum Kind { Type, Key, Click, Look, Title } kind;
    std::string text;     // Type: the text; Key: the script's name; Look: the shot's name; Title: the title
    std::string xkey;     // Key: xdotool's name
    int x = 0, y = 0;     // Click: the screen pixel
    int after_ms = 0;     // Look: the scripted machine's time before it
};

Step type(const char* t) { return {Step::Type, t, "", 0, 0, 0}; }
Step key(const char* script, const char* x) { return {Step::Key, script, x, 0, 0, 0}; }
Step click(int x, int y) { return {Step::Click, "", "", x, y, 0}; }
Step look(const char* name, int after_ms) { return {Step::Look, name, "", 0, 0, after_ms}; }
Step title(const char* t) { return {Step::Title, t, "", 0, 0, 0}; }

// The walk: past the credits, game 1, two selections (167 at cell (6, 7),
// then 581 at (5, 9)), SAVE with a description, LOAD of that map, the
// recorded path to its end, PRINT without the planets and the ship pages.
const std::vector<Step>& walk() {
    static const std::vector<Step> w = {
        look("credits", 2000),
        look("chooser", 8000),
        type("1"), key("Enter", "Return"),
        look("map", 6000),
        click(208, 150), look("select1", 2000),
        click(176, 190), look("select2", 2000),
        key("s", "s"), look("save_ask", 2000),
        type("wine walk"), key("Enter", "Return"), title("navik - map saved to demo.m0"),
        look("saved", 2000),
        key("l", "l"), look("load_list", 2000),
        click(100, 20), look("loaded", 3000),
        key("t", "t"), look("path", 8000),
        key("p", "p"), look("print_ask1", 3000),
        key("n", "n"), look("print_ask2", 2000),
        key("n", "n"), title("navik - report appended to PRINTER.TXT"),
        look("printed", 3000),
    };
    return w;
}

std::string walk_script() {
    std::ostringstream s;
    s << "mouse " << kParkX << " " << kParkY << "\n";
    for (const Step& st : walk()) {
        switch (st.kind) {
        case Step::Type: s << "type " << st.text << "\n"; break;
        case Step::Key: s << "key " << st.text << "\n"; break;
        case Step::Click: s << "click left " << st.x << " " << st.y << "\nmouse " << kParkX << " " << kParkY << "\n"; break;
        // The window's pointer is the desktop's, parked; the driver's reset
        // as graphics mode starts leaves the scripted one elsewhere.
        case Step::Look:
            s << "+" << st.after_ms << " mouse " << kParkX << " " << kParkY << "\nshot " << st.text << ".png\n";
            break;
        case Step::Title: break;
        }
    }
    s << "key x\n";
    return s.str();
}

// The picture in a w x h window by the nearest-pixel rule: the window pixel
// that shows each screen pixel (the first of those that do), and the screen
// pixel each window pixel shows (-1 for the bars beside the picture).
struct Scaling {
    int w, h;
    std::vector<int> first_col, first_row;  // screen column and row -> window
    std::vector<int> src;                   // window pixel -> screen pixel index
    Scaling(int width, int height) : w(width), h(height) {
        const pc::ViewScale v = pc::view_scale(w, h, true);
        first_col.assign(pc::kScreenW, -1);
        for (int x = v.rect.w - 1; x >= 0; --x) first_col[size_t(v.src_x[size_t(x)])] = v.rect.x + x;
        first_row.resize(pc::kScreenH);
        for (int sy = 0; sy < pc::kScreenH; ++sy) first_row[size_t(sy)] = v.rect.y + v.first_row[size_t(sy)];
        src.assign(size_t(w) * size_t(h), -1);
        for (int sy = 0; sy < pc::kScreenH; ++sy)
            for (int y = v.first_row[size_t(sy)]; y < v.first_row[size_t(sy) + 1]; ++y)
                for (int x = 0; x < v.rect.w; ++x)
                    src[size_t(v.rect.y + y) * size_t(w) + size_t(v.rect.x + x)] = sy * pc::kScreenW + v.src_x[size_t(x)];
    }

    // The window's picture with its scaling undone.
    std::vector<uint8_t> unscaled(const std::vector<uint8_t>& window) const {
        std::vector<uint8_t> out(size_t(pc::kScreenW) * pc::kScreenH * 3);
        for (int sy = 0; sy < pc::kScreenH; ++sy)
            for (int sx = 0; sx < pc::kScreenW; ++sx) {
                const size_t from = (size_t(first_row[size_t(sy)]) * size_t(w) + size_t(first_col[size_t(sx)])) * 3;
                const size_t to = (size_t(sy) * pc::kScreenW + size_t(sx)) * 3;
                for (int k = 0; k < 3; ++k) out[to + size_t(k)] = window[from + size_t(k)];
            }
        return out;
    }

    // Where the window differs from the screen scaled by the rule (black
    // bars included): how many pixels, and the first one's window place and
    // the screen pixel it shows; "none" when nowhere.
    std::string difference(const std::vector<uint8_t>& window, const std::vector<uint8_t>& screen) const {
        int n = 0, first = -1;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            const int s = src[i];
            const uint8_t zero[3] = {0, 0, 0};
            const uint8_t* want = s < 0 ? zero : &screen[size_t(s) * 3];
            if (window[3 * i] != want[0] || window[3 * i + 1] != want[1] || window[3 * i + 2] != want[2]) {
                if (first < 0) first = int(i);
                ++n;
            }
        }
        if (n == 0) return "none";
        const int s = src[size_t(first)];
        return std::to_string(n) + " window pixels, the first at (" + std::to_string(first % w) + ", " +
               std::to_string(first / w) + ")" +
               (s < 0 ? " beside the picture"
                      : ", showing screen pixel (" + std::to_string(s % pc::kScreenW) + ", " +
                            std::to_string(s / pc::kScreenW) + ")");
    }
};

std::string read_all(const std::string& path) { return child::slurp(path); }

// The report's date and time, the one thing a real clock makes differ.
std::string without_date(std::string report) {
    const std::string as_of = " as of ";
    const size_t at = report.find(as_of);
    if (at == std::string::npos) return report;
    const size_t end = report.find('\n', at);
    report.replace(at + as_of.size(), (end == std::string::npos ? report.size() : end) - at - as_of.size(), "DATE");
    return report;
}

// navik.exe in a window of its own on a private X server, stopped at the
// end with every Wine program of the prefix.
class WineWindow : public ::testing::Test {
protected:
    void TearDown() override {
        xvfb::stop(navik_);
        prefix().stop_programs();
    }

    // Starts navik.exe in folder at scale 1 and waits for its window.
    void start(const std::string& folder) {
        server_ = std::make_unique<xvfb::Server>();
        ASSERT_TRUE(server_->ok()) << "Xvfb did not start";
        std::vector<std::string> env = prefix().env();
        for (const char* e : {"NAVIK_SCALE=1", "NAVIK_FULLSCREEN=0", "TZ=UTC"}) env.push_back(e);
        env.push_back("DISPLAY=" + server_->display());
        navik_ = xvfb::spawn({wine::kLoader, windows_program("navik.exe")}, env, folder);
        ASSERT_GT(navik_, 0);
        // A deadline, not a measure: Wine may take long to start on a loaded machine.
        win_ = server_->find_window("navik", 60000);
        ASSERT_FALSE(win_.empty()) << "navik.exe showed no window";
        x({"xdotool", "windowfocus", "--sync", win_});
        move_to(kParkX, kParkY);
    }

    // Waits up to ms for navik.exe to end; its status, -1 while it runs.
    int wait_end(int ms) {
        const int status = xvfb::wait_exit(navik_, ms);
        if (status >= 0) navik_ = -1;
        return status;
    }

    // Runs xdotool on the server.
    std::string x(const std::vector<std::string>& argv) { return server_->run(argv); }

    void move_to(int sx, int sy) {
        int wx, wy;
        pc::screen_to_area(pc::picture_rect(W, H, true), sx, sy, &wx, &wy);
        x({"xdotool", "mousemove", "--window", win_, std::to_string(wx), std::to_string(wy)});
    }

    // Captures the w x h window until every pixel of it is the shot's as
    // the rule scales it, for up to timeout_ms; what differed the last
    // time, or "none". last is the last capture with its scaling undone.
    std::string wait_for_shot(const std::string& png, int timeout_ms, std::vector<uint8_t>& last, int w = W,
                              int h = H) {
        std::vector<uint8_t> want;
        int pw = 0, ph = 0;
        if (!read_png(png, want, pw, ph) || pw != pc::kScreenW || ph != pc::kScreenH) return "no shot " + png;
        const Scaling sc(w, h);
        std::string diff = "no capture";
        for (int t = 0; t <= timeout_ms; t += 200) {
            const std::vector<uint8_t> got = server_->capture_rgb(win_, w, h);
            if (!got.empty()) {
                last = sc.unscaled(got);
                diff = sc.difference(got, want);
                if (diff == "none") return diff;
            }
            xvfb::sleep_ms(200);
        }
        return diff;
    }

    bool wait_for_title(const std::string& want, int timeout_ms, std::string& seen) {
        for (int t = 0; t <= timeout_ms; t += 50) {
            seen = x({"xdotool", "getwindowname", win_});
            if (!seen.empty() && seen.back() == '\n') seen.pop_back();
            if (seen == want) return true;
            xvfb::sleep_ms(50);
        }
        return false;
    }

    // Waits up to timeout_ms for the text screen to show what.
    bool wait_for_text(const std::string& what, int timeout_ms) {
        const Scaling sc(W, H);
        for (int t = 0; t <= timeout_ms; t += 250) {
            const std::vector<uint8_t> got = server_->capture_rgb(win_, W, H);
            if (!got.empty()) {
                const std::vector<uint8_t> screen = sc.unscaled(got);
                std::vector<int> pic(size_t(pc::kScreenW) * pc::kScreenH);
                for (int y = 0; y < pc::kScreenH; ++y)
                    for (int x = 0; x < pc::kScreenW; ++x)
                        pic[size_t(y) * pc::kScreenW + size_t(x)] = ega_at(screen, pc::kScreenW, x, y);
                if (xvfb::text_screen_has(pic, pc::kScreenW, pc::kScreenH, what)) return true;
            }
            xvfb::sleep_ms(250);
        }
        return false;
    }

    bool wait_for_size(int w, int h, int timeout_ms) {
        for (int t = 0; t <= timeout_ms; t += 100) {
            int gw = 0, gh = 0;
            if (server_->window_size(win_, gw, gh) && gw == w && gh == h) return true;
            xvfb::sleep_ms(100);
        }
        return false;
    }

    std::unique_ptr<xvfb::Server> server_;
    pid_t navik_ = -1;
    std::string win_;
};

// The demo game in a folder for each build and a folder for the Linux
// build's shots, all in a scratch folder of the test's own.
struct SideBySide {
    scratch::TempDir dir;
    const std::string linux_dir = dir.path() + "/linux", windows_dir = dir.path() + "/windows";
    const std::string shots = dir.path() + "/shots";
    SideBySide() {
        make_demo(linux_dir);
        make_demo(windows_dir);
        std::filesystem::create_directory(shots);
    }
};

// The scripted machine's walk: its shots in shots, run in folder.
void run_scripted(const std::string& script, const std::string& folder, const std::string& shots) {
    std::ofstream(shots + "/walk.txt") << script;
    const child::Result r = child::run(
        {linux_program("navik-script"), "--dir", folder, "--shots", shots, shots + "/walk.txt"}, {"TZ=UTC"}, 120000);
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST_F(WineWindow, TheDemoWalkShowsTheScriptedPixelsAndWritesTheLinuxFiles) {
    check_tools();
    if (HasFatalFailure()) return;
    const SideBySide here;
    if (HasFatalFailure()) return;
    const std::string &linux_dir = here.linux_dir, &windows_dir = here.windows_dir, &shots = here.shots;
    run_scripted(walk_script(), linux_dir, shots);
    if (HasFatalFailure()) return;

    start(windows_dir);
    if (HasFatalFailure()) return;
    const char* keep = std::getenv("NAVIK_E2E_SHOTS");
    for (const Step& st : walk()) {
        switch (st.kind) {
        case Step::Type: x({"xdotool", "type", "--delay", "80", st.text}); break;
        case Step::Key: x({"xdotool", "key", st.xkey}); break;
        case Step::Click:
            move_to(st.x, st.y);
            x({"xdotool", "mousedown", "1"});
            xvfb::sleep_ms(150);
            x({"xdotool", "mouseup", "1"});
            move_to(kParkX, kParkY);
            break;
        case Step::Title: {
            std::string seen;
            EXPECT_TRUE(wait_for_title(st.text, 15000, seen)) << "the title says \"" << seen << "\"";
            break;
        }
        case Step::Look: {
            std::vector<uint8_t> last;
            const std::string diff = wait_for_shot(shots + "/" + st.text + ".png", 30000, last);
            if (keep && !last.empty())
                xcapture::write_png(std::string(keep) + "/wine_" + st.text + ".png", last, pc::kScreenW, pc::kScreenH);
            // A later stop means nothing once one differs.
            ASSERT_EQ(diff, "none") << "at " << st.text;
            break;
        }
        }
    }
    // EXIT's letter ends it with status 0.
    x({"xdotool", "key", "x"});
    EXPECT_EQ(wait_end(20000), 0);

    // What both wrote: the saved map, its index, the game chosen, and the
    // report, whose date is the clock's.
    for (const char* f : {"demo.Map", "demo.m0", "Gamename"}) {
        SCOPED_TRACE(f);
        const std::string a = read_all(linux_dir + "/" + f), b = read_all(windows_dir + "/" + f);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
    const std::string report_linux = read_all(linux_dir + "/PRINTER.TXT");
    const std::string report_windows = read_all(windows_dir + "/PRINTER.TXT");
    ASSERT_NE(report_linux.find(" as of "), std::string::npos);
    EXPECT_EQ(report_linux.size(), report_windows.size());
    EXPECT_EQ(without_date(report_linux), without_date(report_windows));
}

// The window at other sizes, and its own keys, on the map: resized to
// 800 x 520 it shows the picture by the same rule with bars beside it;
// Alt+Enter fills the screen (the server's 1024 x 768, 4:3 with no bars)
// and comes back; F12 saves the picture as the window shows it, 4:3,
// beside the game, and says so in the title.
TEST_F(WineWindow, AResizeAndAltEnterShowThePictureByTheRuleAndF12SavesItAsShown) {
    check_tools();
    if (HasFatalFailure()) return;
    const SideBySide here;
    if (HasFatalFailure()) return;
    const std::string &linux_dir = here.linux_dir, &windows_dir = here.windows_dir, &shots = here.shots;
    std::ostringstream script;
    script << "mouse " << kParkX << " " << kParkY << "\n+10000 type 1\nkey Enter\n+6000 mouse " << kParkX << " "
           << kParkY << "\nshot map.png\nkey x\n";
    run_scripted(script.str(), linux_dir, shots);
    if (HasFatalFailure()) return;

    start(windows_dir);
    if (HasFatalFailure()) return;
    std::vector<uint8_t> last;
    ASSERT_TRUE(wait_for_text("Game number", 40000)) << "no game list";
    x({"xdotool", "type", "--delay", "80", "1"});
    x({"xdotool", "key", "Return"});
    ASSERT_EQ(wait_for_shot(shots + "/map.png", 40000, last), "none") << "the map at 640 x 480";

    x({"xdotool", "windowsize", win_, "800", "520"});
    ASSERT_TRUE(wait_for_size(800, 520, 10000)) << "not resized";
    EXPECT_EQ(wait_for_shot(shots + "/map.png", 10000, last, 800, 520), "none") << "the map at 800 x 520";
    x({"xdotool", "windowsize", win_, std::to_string(W), std::to_string(H)});
    ASSERT_TRUE(wait_for_size(W, H, 10000)) << "not resized back";

    x({"xdotool", "key", "alt+Return"});
    ASSERT_TRUE(wait_for_size(1024, 768, 10000)) << "no full screen";
    EXPECT_EQ(wait_for_shot(shots + "/map.png", 10000, last, 1024, 768), "none") << "the map at 1024 x 768";
    x({"xdotool", "key", "alt+Return"});
    ASSERT_TRUE(wait_for_size(W, H, 10000)) << "not back from full screen";
    EXPECT_EQ(wait_for_shot(shots + "/map.png", 10000, last), "none") << "the map at 640 x 480 again";

    x({"xdotool", "key", "F12"});
    std::string seen;
    EXPECT_TRUE(wait_for_title("navik - screenshot navik000.png", 10000, seen)) << "the title says \"" << seen << "\"";
    std::vector<uint8_t> shot, want;
    int sw = 0, sh = 0, ww = 0, wh = 0;
    ASSERT_TRUE(read_png(windows_dir + "/navik000.png", shot, sw, sh));
    ASSERT_TRUE(read_png(shots + "/map.png", want, ww, wh));
    ASSERT_EQ(sw, W);
    ASSERT_EQ(sh, H);
    EXPECT_EQ(Scaling(W, H).difference(shot, want), "none");

    x({"xdotool", "key", "x"});
    EXPECT_EQ(wait_end(20000), 0);
}

// Ctrl+C and Ctrl+Break at navik's own question for a game name end it
// with status 1, as under DOS.
TEST_F(WineWindow, CtrlCAndCtrlBreakAtAQuestionEndNavik) {
    check_tools();
    if (HasFatalFailure()) return;
    for (const char* keys : {"ctrl+c", "ctrl+Break"}) {
        SCOPED_TRACE(keys);
        scratch::TempDir dir;  // no games: gamsel says so and Enter goes on to the question
        start(dir.path());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_for_text("Press Enter to name one", 40000)) << "no word from gamsel";
        x({"xdotool", "key", "Return"});
        xvfb::sleep_ms(1000);
        x({"xdotool", "key", keys});
        EXPECT_EQ(wait_end(20000), 1);
        xvfb::stop(navik_);
        navik_ = -1;
        prefix().stop_programs();
    }
}

// Closing the window, as a window manager does for the user, ends navik
// with status 0, as on Linux.
TEST_F(WineWindow, ClosingTheWindowEndsNavikWithStatusZero) {
    check_tools();
    if (HasFatalFailure()) return;
    scratch::TempDir dir;
    start(dir.path());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for_text("NAVIK", 40000)) << "no credits";
    ASSERT_TRUE(server_->close_window(win_));
    EXPECT_EQ(wait_end(20000), 0);
}

// pairex.exe and Linux pairex on the same folders: the same lines with the
// same CR LF ends, the same message and the same status.
TEST(WinePairex, PrintsWhatLinuxPairexPrints) {
    check_tools();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        void (*prepare)(const std::string& dir);
    };
    const Case cases[] = {
        {"the demo game", [](const std::string&) {}},
        {"a Gamename that names no game", [](const std::string& d) { std::ofstream(d + "/Gamename") << "nosuch"; }},
        {"no Gamename", [](const std::string& d) { std::filesystem::remove(d + "/Gamename"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch::TempDir dir;
        make_demo(dir.path());
        c.prepare(dir.path());
        const child::Result native = child::run({linux_program("pairex")});
        const child::Result windows = child::run({wine::kLoader, windows_program("pairex.exe")}, prefix().env(), 60000);
        EXPECT_EQ(windows.status, native.status);
        EXPECT_EQ(windows.out, native.out);
        // Messages end their lines as the system's console does.
        std::string err = windows.err;
        for (size_t at; (at = err.find("\r\n")) != std::string::npos;) err.erase(at, 1);
        EXPECT_EQ(err, native.err);
    }
    prefix().stop_programs();
}

}  // namespace
