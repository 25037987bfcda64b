// The README's examples, run exactly as they are written there: the
// scripted run (the script saved in the current folder, navik run in demo/)
// and the navik-query session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

TEST(ReadmeExample, RunsAsWrittenFromTheProjectFolder) {
    const char* src = NAVIK_SOURCE_DIR;
    auto text = fixture::read_file(std::string(src) + "/README.md");
    Example ex = readme_example(std::string(text.begin(), text.end()));
    ASSERT_GE(ex.command.size(), 2u) << "no example command in the README";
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

}  // namespace
