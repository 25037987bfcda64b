// navik-desktop, which the menu entry runs: it starts navik in the user's
// game folder, and says so when that folder is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        // A stand-in navik beside the launcher tells where it was started.
        fs::copy_file(std::string(src) + "/tools/navik-desktop", bin + "/navik-desktop");
        std::ofstream(bin + "/navik") << "#!/bin/sh\npwd > \"" << dir.path() << "/ran-in\"\n";
        chmod((bin + "/navik").c_str(), 0755);
        chmod((bin + "/navik-desktop").c_str(), 0755);

        child::Result r = child::run({bin + "/navik-desktop"}, {"HOME=" + home, "XDG_CONFIG_HOME"});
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

}  // namespace
