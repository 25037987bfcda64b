// navik-desktop, which the menu entry runs: it starts navik in the user's
// game folder, and says so when that folder is not there, on standard error
// and, with a display, through the desktop's notifier.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopLaunch, StartsNavikInTheChosenGameFolder) {
    const char* src = NAVIK_SOURCE_DIR;
    struct Case {
        const char* what;
        const char* config;           // the setting's first line; null: no setting
        std::vector<std::string> dirs;  // folders made under the home folder
        int status;
        std::string folder;  // where navik ran, under the home folder
    };
    const Case cases[] = {
        {"the folder the setting names", "~/games/trade", {"games/trade", "navik"}, 0, "/games/trade"},
        {"a setting with an absolute path", "@HOME@/abs", {"abs"}, 0, "/abs"},
        {"without a setting, ~/navik", nullptr, {"navik"}, 0, "/navik"},
        {"without a setting or ~/navik, the home folder", nullptr, {}, 0, ""},
        {"an empty setting counts as none", "", {"navik"}, 0, "/navik"},
        {"a setting naming no folder", "~/gone", {"navik"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        const std::string home = dir.path() + "/home", bin = dir.path() + "/bin";
        fs::create_directories(home + "/.config/navik");
        fs::create_directories(bin);
        for (const std::string& d : c.dirs) fs::create_directories(home + "/" + d);
        if (c.config) {
            std::string line = c.config;
            if (line.rfind("@HOME@", 0) == 0) line = home + line.substr(6);
            std::ofstream(home + "/.config/navik/folder") << line << "\n";
        }
        // A stand-in navik beside the launcher tells the folder it runs in.
        fs::copy_file(std::string(src) + "/tools/navik-desktop", bin + "/navik-desktop");
        std::ofstream(bin + "/navik") << "#!/bin/sh\ncd \"$1\" && pwd > \"" << dir.path() << "/ran-in\"\n";
        chmod((bin + "/navik").c_str(), 0755);
        chmod((bin + "/navik-desktop").c_str(), 0755);

        child::Result r = child::run({bin + "/navik-desktop"}, {"HOME=" + home, "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(r.status, c.status) << r.err;
        auto ran = fixture::read_file(dir.path() + "/ran-in");
        if (c.status == 0) {
            EXPECT_EQ(std::string(ran.begin(), ran.end()), home + c.folder + "\n");
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_TRUE(ran.empty()) << "navik must not start elsewhere";
            EXPECT_EQ(r.err.rfind("navik-desktop: cannot enter the game folder", 0), 0u) << r.err;
        }
    }
}

// Each failure reaches the person who clicked the menu entry: the message
// on standard error and, with a display, through the first notifier there
// is (notify-send, else zenity, else xmessage); navik's own first line when
// navik fails. Stand-ins on a PATH of their own record what they are given.
TEST(DesktopLaunch, FailuresAreShownThroughTheFirstNotifierThere) {
    const char* src = NAVIK_SOURCE_DIR;
    struct Case {
        const char* what;
        std::vector<std::string> notifiers;  // stand-ins on the PATH
        bool display;
        bool folder_there;
        const char* navik_fails;  // navik's message; null: it succeeds
        std::string shown;        // the notifier that shows it and the message, "" none
    };
    const std::string gone = "cannot enter the game folder ";
    const Case cases[] = {
        {"notify-send first", {"notify-send", "zenity", "xmessage"}, true, false, nullptr, "notify-send " + gone},
        {"else zenity", {"zenity", "xmessage"}, true, false, nullptr, "zenity " + gone},
        {"else xmessage", {"xmessage"}, true, false, nullptr, "xmessage navik: " + gone},
        {"no notifier: standard error only", {}, true, false, nullptr, ""},
        {"no display: standard error only", {"notify-send"}, false, false, nullptr, ""},
        {"navik's own failure", {"notify-send"}, true, true, "navik: cannot open a window: no display",
         "notify-send cannot open a window: no display"},
        {"navik that works shows nothing", {"notify-send"}, true, true, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        const std::string home = dir.path() + "/home", bin = dir.path() + "/bin", tools = dir.path() + "/tools";
        fs::create_directories(home + "/.config/navik");
        fs::create_directories(bin);
        fs::create_directories(tools);
        if (c.folder_there) fs::create_directories(home + "/navik");
        std::ofstream(home + "/.config/navik/folder") << "~/navik\n";
        fs::copy_file(std::string(src) + "/tools/navik-desktop", bin + "/navik-desktop");
        auto script = [](const std::string& path, const std::string& body) {
            std::ofstream(path) << "#!/bin/sh\n" << body;
            chmod(path.c_str(), 0755);
        };
        script(bin + "/navik", c.navik_fails ? std::string("echo '") + c.navik_fails + "' >&2\nexit 1\n" : "exit 0\n");
        chmod((bin + "/navik-desktop").c_str(), 0755);
        // The notifier stand-ins write their name and the last argument, the message.
        for (const std::string& n : c.notifiers)
            script(tools + "/" + n, "for a; do last=$a; done\necho \"" + n + " $last\" >> \"" + dir.path() + "/shown\"\n");
        for (const char* t : {"mktemp", "head", "cat", "rm", "sed", "dirname"})
            fs::create_symlink(fs::path("/usr/bin") / t, fs::path(tools) / t);
        std::vector<std::string> env{"HOME=" + home, "XDG_CONFIG_HOME", "PATH=" + tools, "WAYLAND_DISPLAY"};
        env.push_back(c.display ? "DISPLAY=:64998" : "DISPLAY");
        child::Result r = child::run({bin + "/navik-desktop"}, env);
        const bool fails = !c.folder_there || c.navik_fails;
        EXPECT_EQ(r.status, fails ? 1 : 0) << r.err;
        if (!c.folder_there) {
            EXPECT_EQ(r.err.rfind("navik-desktop: " + gone, 0), 0u) << r.err;
        } else {
            EXPECT_EQ(r.err, c.navik_fails ? std::string(c.navik_fails) + "\n" : "");
        }
        auto shown = fixture::read_file(dir.path() + "/shown");
        const std::string got(shown.begin(), shown.end());
        if (c.shown.empty()) {
            EXPECT_EQ(got, "");
        } else {
            EXPECT_EQ(got.rfind(c.shown, 0), 0u) << got;
            EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1) << "one notifier only\n" << got;
        }
    }
}

}  // namespace
