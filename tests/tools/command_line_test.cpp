// Every program's command line: --help, --version and a bad option, and
// navik started without arguments still going for its window.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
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
        const char* unknown;  // the option the line before the usage names
    };
    const Case cases[] = {
        {{"--help"}, 0, true, false, false, ""},
        {{"--version"}, 0, false, false, true, ""},
        {{"--bogus"}, 2, false, true, false, "--bogus"},
        {{"-h"}, 2, false, true, false, "-h"},
        {{"--help", "--bogus"}, 0, true, false, false, ""},  // the first argument decides
        {{"--bogus", "--help"}, 2, false, true, false, "--bogus"},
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
            const std::string named = *c.unknown ? std::string(prog) + ": unknown option " + c.unknown + "\n" : "";
            EXPECT_EQ(starts_with(r.out, usage), c.usage_on_stdout) << what << "\n" << r.out;
            EXPECT_EQ(starts_with(r.err, named + usage), c.usage_on_stderr) << what << "\n" << r.err;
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

TEST(CommandLine, ArgumentsThePlainProgramsDoNotTakeAreNamed) {
    fixture::TempDir dir;
    struct Case {
        const char* prog;
        std::vector<std::string> args;
        const char* named;  // the line before the usage
    };
    const Case cases[] = {
        {"pairex", {"game"}, "pairex: unexpected argument game"},
        {"pairex", {"-"}, "pairex: unknown option -"},
        {"pairex", {"--version=2"}, "pairex: unknown option --version=2"},
        {"gamsel", {"game"}, "gamsel: unexpected argument game"},
        {"gamsel", {"-"}, "gamsel: unknown option -"},
        {"gamsel", {"--version=2"}, "gamsel: unknown option --version=2"},
        // navik takes one folder, never an option in its place.
        {"navik", {"-"}, "navik: unknown option -"},
        {"navik", {"--version=2"}, "navik: unknown option --version=2"},
        {"navik", {".", "game"}, "navik: unexpected argument game"},
        {"navik", {".", "-x"}, "navik: unknown option -x"},
        {"demogen", {"--name", "a", "--seed", "1", "game"}, "demogen: unexpected argument game"},
        {"navik-script", {"a.txt", "b.txt"}, "navik-script: unexpected argument b.txt"},
        {"navik-script", {"--shot", "d", "a.txt"}, "navik-script: unknown option --shot"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{child::bin_dir() + "/" + c.prog};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        child::Result r = child::run(argv, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_TRUE(starts_with(r.err, std::string(c.named) + "\nusage: " + c.prog)) << c.named << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.named;
    }
}

// navik's one argument is its folder: it starts there (as far as a run
// without a display shows, up to the window), and a folder that is not
// there ends it at once with the reason.
TEST(CommandLine, NavikEntersTheFolderItIsGiven) {
    fixture::TempDir dir;
    std::filesystem::create_directory("games");
    struct Case {
        const char* folder;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"games", 1, "navik: cannot open a window: no display"},
        {"gone", 1, "navik: cannot enter the folder gone: No such file or directory\n"},
        {"games/../gone/..", 1, "navik: cannot enter the folder games/../gone/..: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        child::Result r = child::run({child::bin_dir() + "/navik", c.folder},
                                     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(r.status, c.status) << c.folder;
        EXPECT_TRUE(starts_with(r.err, c.err)) << c.folder << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.folder;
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

// A screenshot that cannot be written is the run's failure: navik-script
// ends with its own status for it, never the script-used-up one.
TEST(CommandLine, NavikScriptEndsWithItsOwnStatusWhenAScreenshotIsNotWritten) {
    fixture::TempDir dir;
    std::filesystem::create_directory("shots");
    std::filesystem::create_directory("shots/taken.png");  // a folder takes that name
    struct Case {
        const char* what;
        const char* script;
        int status;
        bool first = true;  // shots/first.png is written
    };
    const Case cases[] = {
        {"written", "+9000 shot first.png\n", 3},
        {"a folder at its name", "+9000 shot first.png\n+100 shot taken.png\n", 5},
        {"its folder missing", "+9000 shot gone/first.png\n", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("walk.txt") << c.script;
        child::Result r = child::run({child::bin_dir() + "/navik-script", "--shots", "shots", "--idle", "100",
                                      "walk.txt"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(std::filesystem::exists("shots/first.png"), c.first);
        std::filesystem::remove("shots/first.png");
    }
}

}  // namespace
