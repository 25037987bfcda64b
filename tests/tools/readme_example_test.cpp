// The README's examples and those of the documents it links, run exactly as
// they are written there: the scripted run of docs/scripted-runs.md (the
// script saved in the current folder, navik run in demo/), the README's
// navik-query session, and every other command of their code blocks, each
// run or named with what covers it instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Example {
    std::vector<std::string> command;  // split at blanks
    std::string script;
    std::vector<std::string> shots;
};

// The paragraph that starts "An example: after", the command it names in
// backticks, and the indented block that follows it.
Example readme_example(const std::string& readme) {
    Example ex;
    std::istringstream in(readme);
    std::string line, para;
    while (std::getline(in, line) && line.rfind("An example: after", 0) != 0) {
    }
    para = line;
    while (std::getline(in, line) && !line.empty()) para += " " + line;
    const std::string tool = "build/release/bin/navik-script";
    size_t at = para.find("`" + tool);
    if (at == std::string::npos) return ex;
    std::istringstream words(para.substr(at + 1, para.find('`', at + 1) - at - 1));
    for (std::string w; words >> w;) ex.command.push_back(w);
    while (std::getline(in, line) && (line.empty() || line.rfind("    ", 0) == 0)) {
        if (line.empty()) continue;
        ex.script += line.substr(4) + "\n";
        std::istringstream ev(line.substr(4));
        std::string w, file;
        while (ev >> w)
            if (w == "shot" && ev >> file) ex.shots.push_back(file);
    }
    return ex;
}

// The documents whose code blocks are commands a reader types.
const char* const kDocuments[] = {"README.md", "docs/manual.md", "docs/scripted-runs.md", "docs/benchmarks.md",
                                  "docs/CONTRIBUTING.md"};

std::string document(const std::string& name) {
    auto text = fixture::read_file(std::string(NAVIK_SOURCE_DIR) + "/" + name);
    return std::string(text.begin(), text.end());
}

TEST(ReadmeExample, RunsAsWrittenFromTheProjectFolder) {
    Example ex = readme_example(document("docs/scripted-runs.md"));
    ASSERT_GE(ex.command.size(), 2u) << "no example command in docs/scripted-runs.md";
    ASSERT_FALSE(ex.script.empty());
    ASSERT_FALSE(ex.shots.empty());

    // The project folder as scripts/demo leaves it: the demo game in demo/.
    fixture::TempDir dir;
    fs::create_directory("demo");
    fs::current_path("demo");
    child::Result gen = child::run({child::bin_dir() + "/demogen", "--name", "demo", "--seed", "1"});
    fs::current_path("..");
    ASSERT_EQ(gen.status, 0) << gen.err;
    std::ofstream("walk.txt") << ex.script;

    std::vector<std::string> argv = ex.command;
    argv[0] = child::bin_dir() + "/navik-script";
    child::Result r = child::run(argv, {"NAVIK_MOUSE"});
    EXPECT_EQ(r.status, 3) << r.err;  // as the README says: the script used up
    for (const std::string& shot : ex.shots) {
        EXPECT_TRUE(fs::is_regular_file("demo/" + shot)) << shot;
        EXPECT_FALSE(fs::exists(shot)) << shot << " belongs in demo/";
    }
}

// The navik-query session of the README: each "$ " line a command, the
// lines after it what it prints.
TEST(ReadmeExample, QuerySessionPrintsWhatItShows) {
    auto text = fixture::read_file(std::string(NAVIK_SOURCE_DIR) + "/README.md");
    std::istringstream in(std::string(text.begin(), text.end()));
    std::string line;
    while (std::getline(in, line) && line.rfind("demo game that `scripts/demo` makes:", 0) != 0) {
    }
    struct Step {
        std::string command, out;
    };
    std::vector<Step> steps;
    while (std::getline(in, line) && (line.empty() || line.rfind("    ", 0) == 0)) {
        if (line.empty()) continue;
        if (line.rfind("    $ ", 0) == 0) steps.push_back({line.substr(6), ""});
        else if (!steps.empty()) steps.back().out += line.substr(4) + "\n";
    }
    ASSERT_GE(steps.size(), 3u) << "no navik-query session in the README";

    // The project folder as scripts/demo leaves it, the programs where the
    // README names them.
    fixture::TempDir dir;
    fs::create_directories("build/release");
    fs::create_symlink(child::bin_dir(), "build/release/bin");
    fs::create_directory("demo");
    fs::current_path("demo");
    child::Result gen = child::run({child::bin_dir() + "/demogen", "--name", "demo", "--seed", "1"});
    fs::current_path("..");
    ASSERT_EQ(gen.status, 0) << gen.err;
    std::string session;
    for (const Step& s : steps) session += s.command + "\n";
    child::Result r = child::run({"/bin/sh", "-e", "-c", session});
    std::string want;
    for (const Step& s : steps) want += s.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
}

// The README's code blocks: each block's lines without their indent.
std::vector<std::vector<std::string>> code_blocks(const std::string& readme) {
    std::vector<std::vector<std::string>> blocks;
    std::istringstream in(readme);
    bool in_block = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("    ", 0) == 0) {
            if (!in_block) blocks.emplace_back();
            in_block = true;
            blocks.back().push_back(line.substr(4));
        } else if (!line.empty()) {
            in_block = false;
        }
    }
    return blocks;
}

std::string command_part(std::string line) {
    // A comment after the command is two blanks or more and a '#'.
    const size_t hash = line.find("  #");
    if (hash != std::string::npos) line.erase(hash);
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, line.find_first_not_of(' '));
    return line;
}

// Every command in the README's code blocks, as written there: run in a
// folder laid out as scripts/demo leaves the project (the programs in
// build/release/bin, the demo game in demo/), with a home folder of its own
// and no display, block by block in order (a line "cd DIR" moves the lines
// after it of its block there), or, where a test cannot run it, what covers
// it.
TEST(ReadmeExample, EveryCommandOfTheCodeBlocksIsRunOrCovered) {
    struct Command {
        const char* line;
        const char* covered;  // null: run here
        int status;
        std::function<void(const child::Result&)> check;
    };
    const auto no_window = [](const child::Result& r) {
        // It got as far as the window: the programs and the folder are right.
        EXPECT_EQ(r.err.rfind("navik: cannot open a window: no display", 0), 0u) << r.err;
    };
    const Command commands[] = {
        {"scripts/demo", "by hand, from a fresh Debian 12 system (the README gives the time); it installs "
                         "packages and opens a window", 0, nullptr},
        {"scripts/test", "CI runs it (.ci/run)", 0, nullptr},
        {"scripts/web", "it serves until stopped; scripts/test builds the page as it does and the page "
                        "tests serve that folder", 0, nullptr},
        {"scripts/web --port 8080", "as scripts/web, on another port", 0, nullptr},
        {"scripts/web --build-only", "scripts/test runs it before the page tests", 0, nullptr},
        {"/usr/bin/python3 bench/page_bench.py --web build/web-cmake --bin build/release/bin",
         "a measurement, not a test; scripts/test builds the page it measures", 0, nullptr},
        {"bench/wine_bench.sh --windows build/windows/bin --bin build/release/bin",
         "a measurement, not a test; scripts/test builds the Windows programs it measures", 0, nullptr},
        {"git worktree add ../base cd1c12e && cmake -S ../base -B ../base/build -DCMAKE_BUILD_TYPE=RelWithDebInfo "
         "-DBUILD_TESTING=OFF",
         "the earlier build a measurement compares with; it builds outside the project folder", 0, nullptr},
        {"cmake --build ../base/build --target navik-script navik gamsel", "the earlier build's programs", 0,
         nullptr},
        {"taskset -c 13 bench/refresh_side_by_side.py --bin build/release/bin --base ../base/build/bin --runs 9",
         "a measurement, not a test", 0, nullptr},
        {"taskset -c 14 build/release/bin/navik-bench --benchmark_filter=RefreshFullGrid "
         "--benchmark_repetitions=10 --benchmark_report_aggregates_only=true",
         "a measurement, not a test; the benchmarks check their own results", 0, nullptr},
        {"build/release/bin/navik demo", nullptr, 1, no_window},
        {"cd demo && ../build/release/bin/navik", nullptr, 1, no_window},
        {"(cd build/release && cpack -G DEB)", "Package.HoldsTheProgramsPagesAndMenuEntry makes the package so", 0,
         nullptr},
        {"apt-get install ./build/release/navik_*.deb",
         "it installs on this machine; Package.ItsFilesWorkFromTheUnpackedTree unpacks the package instead", 0,
         nullptr},
        {"apt-get remove navik", "it removes from this machine; the package test installs nothing", 0, nullptr},
        {"mkdir -p ~/.config/navik && echo '~/games/trade' > ~/.config/navik/folder", nullptr, 0,
         [](const child::Result&) {
             const auto b = fixture::read_file("home/.config/navik/folder");
             EXPECT_EQ(std::string(b.begin(), b.end()), "~/games/trade\n");
         }},
        {"scripts/fuzz [SECONDS] [TARGET...]", "scripts/test runs every target (and CI so)", 0, nullptr},
        {"scripts/bench [--benchmark_filter=...]", "a measurement; the benchmarks check their own results", 0,
         nullptr},
        {"cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAVIK_WERROR=ON",
         "scripts/test configures its release build so", 0, nullptr},
        {"cmake --build build/release -j8", "scripts/test builds so", 0, nullptr},
        {"ctest --test-dir build/release -j8 --no-tests=error", "scripts/test runs ctest so", 0, nullptr},
        {"ctest --test-dir build/release -R 'Menu\\.'", "a part of the run above", 0, nullptr},
        {"cd build/release && NAVIK_BIN=$PWD/bin bin/test_ui --gtest_filter='Menu.*'", "a part of the run above", 0,
         nullptr},
        {"cd build/release && NAVIK_BIN=$PWD/bin bin/test_ui --gtest_shuffle --gtest_random_seed=N",
         "scripts/test runs every binary shuffled", 0, nullptr},
        {"cd build/release && NAVIK_BIN=$PWD/bin NAVIK_WINDOWS_BIN=$PWD/../windows/bin wine/test_wine_e2e",
         "scripts/test's windows stage runs it whole and shuffled", 0, nullptr},
        {"/usr/bin/python3 tests/web/page_test.py --page build/web --bin build/release/bin -k reload",
         "scripts/test runs every page test", 0, nullptr},
        {"/usr/bin/python3 tests/web/page_test.py --page build/web --bin build/release/bin --browser firefox -k reload",
         "scripts/test runs every page test in both browsers", 0, nullptr},
        {"mkdir full && cd full && ../build/release/bin/demogen --name full --seed 1 --full", nullptr, 0,
         [](const child::Result&) { EXPECT_EQ(fixture::read_file("full/full.sec").size(), 65065u); }},
        {"hyperfine -N --warmup 50 -r 500 ../build/release/bin/pairex 'cat full.prt full.sec'",
         "a measurement, not a test; hyperfine is not needed for the tests", 0, nullptr},
        {"cd demo", nullptr, 0, nullptr},
        {"../build/release/bin/navik-query picture --out universe.png", nullptr, 0,
         [](const child::Result&) {
             const auto b = fixture::read_file("demo/universe.png");
             EXPECT_TRUE(b.size() > 8 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') << "a PNG";
         }},
        {"../build/release/bin/navik-query picture --around 1 --depth 3 --out near.svg", nullptr, 0,
         [](const child::Result&) {
             const auto b = fixture::read_file("demo/near.svg");
             EXPECT_NE(std::string(b.begin(), b.end()).find("<svg"), std::string::npos) << "an SVG";
         }},
    };
    // Lines of the code blocks that are no commands: what a program prints,
    // and a synopsis.
    const std::vector<std::string> not_commands = {
        "GOLDEN TRADE PAIRS",
        "12 O &  345 E   :   60 O &  160 E   :",
        "navik-script [--dir D] [--shots DIR] [--mouse 0|1|2] [--no-mouse]",
        "[--budget MS] [--idle MS] [--time EPOCH] SCRIPT|-",
    };

    const Example example = readme_example(document("docs/scripted-runs.md"));
    std::vector<std::vector<std::string>> blocks;  // of commands, in order
    std::vector<std::string> found;
    std::vector<std::vector<std::string>> all_blocks;
    for (const char* name : kDocuments)
        for (auto& block : code_blocks(document(name))) all_blocks.push_back(std::move(block));
    for (const auto& block : all_blocks) {
        // The scripted example and the navik-query session have tests of their own.
        if (!example.script.empty() && example.script.find(block.front() + "\n") == 0) continue;
        if (block.front().rfind("$ ", 0) == 0) continue;
        blocks.emplace_back();
        for (const std::string& line : block) {
            const std::string cmd = command_part(line);
            if (std::find(not_commands.begin(), not_commands.end(), cmd) != not_commands.end()) continue;
            found.push_back(cmd);
            blocks.back().push_back(cmd);
        }
    }
    std::vector<std::string> known;
    for (const Command& c : commands) known.push_back(c.line);
    for (const std::string& cmd : found)
        EXPECT_NE(std::find(known.begin(), known.end(), cmd), known.end())
            << "a command of the README or its documents that this test neither runs nor names: " << cmd;
    for (const std::string& k : known)
        EXPECT_NE(std::find(found.begin(), found.end(), k), found.end()) << "no longer in the README or its documents: " << k;

    fixture::TempDir dir;
    fs::create_directories("build/release");
    fs::create_symlink(child::bin_dir(), "build/release/bin");
    fs::create_directories("home");
    fs::create_directory("demo");
    fs::current_path("demo");
    ASSERT_EQ(child::run({child::bin_dir() + "/demogen", "--name", "demo", "--seed", "1"}).status, 0);
    fs::current_path("..");
    auto command = [&](const std::string& line) -> const Command* {
        for (const Command& c : commands)
            if (line == c.line) return &c;
        return nullptr;
    };
    for (const auto& block : blocks) {
        std::string cwd = ".";
        for (const std::string& line : block) {
            SCOPED_TRACE(line);
            const Command* c = command(line);
            if (!c || c->covered) continue;  // named above, or covered
            if (line.rfind("cd ", 0) == 0 && line.find("&&") == std::string::npos) {
                cwd = line.substr(3);
                continue;
            }
            child::Result r = child::run({"/bin/sh", "-c", "cd " + cwd + " && " + line},
                                         {"HOME=" + dir.path() + "/home", "DISPLAY", "WAYLAND_DISPLAY",
                                          "SDL_VIDEODRIVER", child::lsan_ignoring_desktop_bus(dir.path())});
            EXPECT_EQ(r.status, c->status) << r.err;
            if (c->check) c->check(r);
        }
    }
}

}  // namespace
