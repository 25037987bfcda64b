// Keys on other keyboard layouts, in a real window on a private X server:
// characters as the layout types them, with the scan code of the key's
// place; on a German layout the key marked Y answers yes, and a game name
// is typed as its keys say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"
#include "support/xvfb.h"

namespace {

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class KeyboardLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(xvfb::missing_tools(), "") << "scripts/deps installs what the window tests run";
        ASSERT_TRUE(xvfb::on_path("setxkbmap")) << "scripts/deps installs setxkbmap";
        ASSERT_NE(bin_, nullptr);
        ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
        lsan_ = child::lsan_ignoring_desktop_bus(dir_.path());
    }
    void TearDown() override { xvfb::stop(pid_); }

    // Sets the server's layout (and variant) and checks it took.
    void set_layout(const std::string& layout, const std::string& variant = "") {
        std::vector<std::string> argv{"setxkbmap", layout};
        if (!variant.empty()) argv.insert(argv.end(), {"-variant", variant});
        x_.run(argv);
        const std::string query = x_.run({"setxkbmap", "-query"});
        ASSERT_NE(query.find("\nlayout:     " + layout + "\n"), std::string::npos) << query;
        if (!variant.empty()) {
            ASSERT_NE(query.find("\nvariant:    " + variant + "\n"), std::string::npos) << query;
        }
    }

    // Starts a program in a window and gives the window's id.
    std::string start(const std::vector<std::string>& argv, const std::string& title) {
        pid_ = xvfb::spawn(argv,
                           {"DISPLAY=" + x_.display(), "NAVIK_SCALE=1", "NAVIK_ASPECT=1:1",
                            "NAVIK_AUDIO=0", "NAVIK_MOUSE=2", "NAVIK_FULLSCREEN=0",
                            std::string("NAVIK_BIN=") + bin_, "NAVIK_QUICK_START=1", lsan_},
                           dir_.path());
        std::string win = x_.find_window(title, 15000);
        if (!win.empty()) x_.run({"xdotool", "windowfocus", "--sync", win});
        return win;
    }

    bool wait_for_lines(const std::string& log, size_t n) {
        for (int t = 0; t < 15000; t += 50) {
            if (lines_of(log).size() >= n) return true;
            xvfb::sleep_ms(50);
        }
        return false;
    }

    const char* bin_ = std::getenv("NAVIK_BIN");
    fixture::TempDir dir_;
    xvfb::Server x_;
    std::string lsan_;
    pid_t pid_ = -1;
};

TEST_F(KeyboardLayout, TheKeyMarkedYAnswersYesOnAGermanLayout) {
    set_layout("de");
    const std::string log = dir_.path() + "/ok.log";
    ASSERT_FALSE(start({std::string(bin_) + "/ok_probe", log}, "ok_probe").empty());
    ASSERT_TRUE(wait_for_lines(log, 1));
    // xdotool presses the key that types each character on the layout: y is
    // the key a US layout calls z, and z the one it calls y.
    const struct {
        const char* key;
        const char* answer;
    } presses[] = {{"y", "yes"}, {"z", "no"}, {"shift+y", "yes"}, {"shift+z", "no"}, {"n", "no"}};
    std::vector<std::string> want{"ready"};
    for (const auto& p : presses) {
        x_.run({"xdotool", "key", p.key});
        want.push_back(p.answer);
        ASSERT_TRUE(wait_for_lines(log, want.size())) << p.key;
    }
    EXPECT_EQ(lines_of(log), want);
}

TEST_F(KeyboardLayout, AGameNameIsTypedAsItsKeysSayOnAGermanLayout) {
    set_layout("de");
    // Two games, so the name and not a number chooses; the name's z, y and
    // - lie elsewhere on a German keyboard than on a US one.
    for (const char* name : {"zy-x", "abc"}) {
        fixture::Game g;
        g.name = name;
        g.sector(7, {8});
        g.sector(8, {7});
        g.write();
    }
    const std::string win = start({std::string(bin_) + "/navik"}, "navik");
    ASSERT_FALSE(win.empty()) << "no navik window";
    // After the credits gamsel asks; a wrong name would be asked again and
    // leave no Gamename.
    bool asked = false;
    for (int t = 0; t < 30000 && !asked; t += 250) {
        asked = xvfb::text_screen_has(x_.capture(win, 640, 350), 640, 350, "Game number");
        if (!asked) xvfb::sleep_ms(250);
    }
    ASSERT_TRUE(asked) << "gamsel did not ask";
    x_.run({"xdotool", "type", "--delay", "30", "zy-x"});
    x_.run({"xdotool", "key", "Return"});
    for (int t = 0; t < 10000 && !std::ifstream("Gamename"); t += 100) xvfb::sleep_ms(100);
    auto name = fixture::read_file("Gamename");
    ASSERT_GE(name.size(), 4u) << "gamsel wrote no Gamename";
    EXPECT_EQ(std::string(name.begin(), name.begin() + 4), "zy-x");
    // The command letters follow the layout too: x, waiting in the keyboard
    // buffer until the map is up, is EXIT.
    x_.run({"xdotool", "key", "x"});
    EXPECT_EQ(xvfb::wait_exit(pid_, 15000), 0);
    pid_ = -1;
}

TEST_F(KeyboardLayout, CharactersFollowTheLayoutScanCodesTheKeysPlace) {
    struct Case {
        const char* layout;
        const char* variant;
        const char* typed;               // what xdotool types, by the layout's keys
        std::vector<std::string> codes;  // what the probe reads
    };
    // Scan codes of the US keys in the same place: Q 0x10, W 0x11, T 0x14,
    // Y 0x15, A 0x1E, S 0x1F, D 0x20, ; 0x27, ' 0x28, Z 0x2C, / 0x35, 1 0x02.
    const Case cases[] = {
        {"de", "", "zyZ-\xc3\xb6\xc3\xa4@", {"key 0x157A", "key 0x2C79", "key 0x155A", "key 0x352D",
                                         "key 0x2794", "key 0x2884", "key 0x1040"}},
        {"fr", "", "azq1m", {"key 0x1061", "key 0x117A", "key 0x1E71", "key 0x0231", "key 0x276D"}},
        {"us", "dvorak", "oey,", {"key 0x1F6F", "key 0x2065", "key 0x1479", "key 0x112C"}},
        // Keys without a character keep their place's code on every layout.
        {"de", "", "", {"key 0x1C0D", "key 0x4800", "key 0x3B00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.variant + " " + c.typed);
        set_layout(c.layout, c.variant);
        const std::string log = dir_.path() + "/probe.log";
        std::remove(log.c_str());
        ASSERT_FALSE(start({std::string(bin_) + "/pc_probe", log}, "pc_probe").empty());
        if (*c.typed) {
            // xdotool reads the text by the locale: one that knows UTF-8, on
            // any machine.
            x_.run({"env", "LC_ALL=C.UTF-8", "xdotool", "type", "--delay", "30", c.typed});
        } else {
            x_.run({"xdotool", "key", "Return", "Up", "F1"});
        }
        std::vector<std::string> keys;
        for (int t = 0; t < 15000 && keys.size() < c.codes.size(); t += 50) {
            keys.clear();
            for (const std::string& l : lines_of(log))
                if (l.rfind("key ", 0) == 0) keys.push_back(l);
            xvfb::sleep_ms(50);
        }
        EXPECT_EQ(keys, c.codes);
        xvfb::stop(pid_);
        pid_ = -1;
    }
}

}  // namespace
