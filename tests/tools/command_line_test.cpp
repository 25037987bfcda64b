// Every program's command line: --help, --version and a bad option, and
// navik started without arguments still going for its window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"

namespace {

const char* const kPrograms[] = {"navik", "pairex", "gamsel", "demogen", "navik-script", "navik-query"};

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(CommandLine, HelpVersionAndBadOptionsForEveryProgram) {
    fixture::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        bool usage_on_stdout, usage_on_stderr, version;
    };
    const Case cases[] = {
        {{"--help"}, 0, true, false, false},
        {{"--version"}, 0, false, false, true},
        {{"--bogus"}, 2, false, true, false},
        {{"-h"}, 2, false, true, false},
        {{"--help", "--bogus"}, 0, true, false, false},  // the first argument decides
        {{"--bogus", "--help"}, 2, false, true, false},
    };
    for (const char* prog : kPrograms) {
        for (const Case& c : cases) {
            std::vector<std::string> argv{child::bin_dir() + "/" + prog};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            std::string what = std::string(prog) + " " + c.args[0];
            // Without a display, so a navik that ignored its options would
            // end at once too instead of opening a window.
            child::Result r = child::run(argv, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
            EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
            const std::string usage = std::string("usage: ") + prog;
            EXPECT_EQ(starts_with(r.out, usage), c.usage_on_stdout) << what << "\n" << r.out;
            EXPECT_EQ(starts_with(r.err, usage), c.usage_on_stderr) << what << "\n" << r.err;
            if (c.usage_on_stdout || c.usage_on_stderr) {
                EXPECT_NE((c.usage_on_stdout ? r.out : r.err).find("--help | --version"),
                          std::string::npos)
                    << what;
            }
            if (c.version) {
                EXPECT_EQ(r.out, std::string(prog) + " " NAVIK_VERSION "\n") << what;
            }
            if (!c.usage_on_stderr) {
                EXPECT_EQ(r.err, "") << what;
            }
        }
    }
}

TEST(CommandLine, ArgumentsThePlainProgramsDoNotTake) {
    fixture::TempDir dir;
    for (const char* prog : {"navik", "pairex", "gamsel"}) {
        for (const char* arg : {"game", "-", "--version=2"}) {
            child::Result r = child::run({child::bin_dir() + "/" + prog, arg}, {"DISPLAY", "WAYLAND_DISPLAY"});
            EXPECT_EQ(r.status, 2) << prog << " " << arg;
            EXPECT_TRUE(starts_with(r.err, std::string("usage: ") + prog)) << prog << " " << arg << "\n" << r.err;
            EXPECT_EQ(r.out, "") << prog << " " << arg;
        }
    }
}

// Without arguments each program does its own work, as before: navik goes
// for a window, and without a display says why in one line and ends.
TEST(CommandLine, WithoutArgumentsEachProgramDoesItsOwnWork) {
    fixture::TempDir dir;
    const std::string no_display = "navik: cannot open a window: no display";
    struct Case {
        const char* prog;
        std::vector<std::string> env;
        int status;
        std::string err_start;  // the start of standard error's only line
        std::string out_start;
    };
    const Case cases[] = {
        {"navik", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 1, no_display, ""},
        {"navik", {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER"}, 1, no_display, ""},
        // A Wayland name that cannot be found without its runtime folder.
        {"navik", {"DISPLAY", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}, 1,
         no_display, ""},
        // A display named but not there (a number no test server takes).
        {"navik", {"DISPLAY=:64999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 1,
         "navik: cannot open a window: DISPLAY=:64999: ", ""},
        // Drivers that draw into memory are no window either.
        {"navik", {"SDL_VIDEODRIVER=offscreen"}, 1,
         "navik: cannot open a window: the video driver \"offscreen\" shows no window", ""},
        {"navik", {"SDL_VIDEODRIVER=dummy"}, 1,
         "navik: cannot open a window: the video driver \"dummy\" shows no window", ""},
        {"pairex", {}, 1, "pairex: ", ""},
        {"gamsel", {}, 1, "", "No games in this folder."},
        {"navik-script", {}, 2, "usage: navik-script", ""},
        {"navik-query", {}, 2, "usage: navik-query", ""},
    };
    const std::string lsan = child::lsan_ignoring_desktop_bus(dir.path());
    for (const Case& c : cases) {
        std::string what = std::string(c.prog) + " with " + (c.env.empty() ? "" : c.env[0]);
        std::vector<std::string> env = c.env;
        env.push_back(lsan);
        child::Result r = child::run({child::bin_dir() + "/" + c.prog}, env);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        EXPECT_TRUE(starts_with(r.err, c.err_start)) << what << "\n" << r.err;
        EXPECT_TRUE(starts_with(r.out, c.out_start)) << what << "\n" << r.out;
        if (std::string(c.prog) == "navik") {
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": one line\n" << r.err;
            EXPECT_EQ(r.out, "") << what;
        }
    }
}

}  // namespace
