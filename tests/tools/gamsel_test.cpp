// gamsel as navik runs it: a list of the folder's games and one answer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_fixture.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

Outcome gamsel(const std::string& answer) {
    const char* bin = std::getenv("NAVIK_BIN");
    EXPECT_NE(bin, nullptr);
    fixture::write_file("answer.in", std::vector<uint8_t>(answer.begin(), answer.end()));
    std::string cmd = std::string(bin ? bin : ".") + "/gamsel < answer.in > gamsel.out";
    int s = std::system(cmd.c_str());
    auto out = fixture::read_file("gamsel.out");
    std::remove("answer.in");
    std::remove("gamsel.out");
    return {WIFEXITED(s) ? WEXITSTATUS(s) : -1, std::string(out.begin(), out.end())};
}

void make_games() {
    for (const char* n : {"zulu.not", "ALPHA.NOT", "Mid.Not", "toolong8.not", "a.b.not", "zulu.sec",
                          "notes.txt", "ZULU.not"})
        fixture::write_file(n, {0, 0});
}

TEST(Gamsel, ListsTheGamesOfTheFolderInOrder) {
    fixture::TempDir dir;
    make_games();
    Outcome r = gamsel("\n");
    EXPECT_EQ(r.status, 1);
    // Names too long or not plain are not games; a name is listed once.
    auto a = r.out.find("1  ALPHA\n"), m = r.out.find("2  Mid\n"), z = r.out.find("3  zulu\n");
    EXPECT_NE(a, std::string::npos) << r.out;
    EXPECT_NE(m, std::string::npos) << r.out;
    EXPECT_TRUE(z != std::string::npos || r.out.find("3  ZULU\n") != std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  4  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("toolong"), std::string::npos) << r.out;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// An answer that names no game is refused with a word and asked again; an
// empty answer or the end of input ends without writing.
TEST(Gamsel, WritesTheChosenNameOrAsksAgain) {
    const std::string long_answer = std::string(100, 'x') + "\n2\n";  // one answer, not two
    struct Case {
        const char* answer;
        int status;
        const char* name;  // Gamename's text, nullptr: not written
        size_t refused;    // "No such game." lines
    } cases[] = {
        {"1\n", 0, "ALPHA", 0},   {"2\r\n", 0, "Mid", 0},     {"  alpha \n", 0, "ALPHA", 0},
        {"mid", 0, "Mid", 0},      {"\n", 1, nullptr, 0},      {"", 1, nullptr, 0},
        {"4\n", 1, nullptr, 1},    {"beta\n2\n", 0, "Mid", 1},
        {"0\n../alpha\ntoolong8\n\n1\n", 1, nullptr, 3},
        {"0002\n", 0, "Mid", 0},   {"99999\nmid\n", 0, "Mid", 1},
        {long_answer.c_str(), 0, "Mid", 1},
    };
    for (const Case& c : cases) {
        fixture::TempDir dir;
        make_games();
        Outcome r = gamsel(c.answer);
        EXPECT_EQ(r.status, c.status) << c.answer;
        EXPECT_EQ(count(r.out, "No such game.\n"), c.refused) << c.answer;
        EXPECT_EQ(count(r.out, "Game number or name"), c.refused + 1) << c.answer;
        auto g = fixture::read_file("Gamename");
        if (!c.name) {
            EXPECT_TRUE(g.empty()) << c.answer;
            continue;
        }
        std::vector<uint8_t> want(8, 0);
        std::copy(c.name, c.name + std::strlen(c.name), want.begin());
        EXPECT_EQ(g, want) << c.answer;
    }
}

TEST(Gamsel, AFolderWithoutGamesSaysSoAndAsksForEnter) {
    fixture::TempDir dir;
    fixture::write_file("x.sec", {0});
    Outcome r = gamsel("1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "No games in this folder. Press Enter to name one; Ctrl+C leaves.");
    EXPECT_TRUE(fixture::read_file("Gamename").empty());
}

// The chosen name replaces a link at Gamename; the file it pointed at, outside
// the folder, keeps its bytes.
TEST(Gamsel, ALinkAtGamenameIsReplacedNotWrittenThrough) {
    fixture::TempDir outside;
    fixture::write_file("target", {'k', 'e', 'e', 'p', 0, 0, 0, 0});
    const std::string target = outside.path() + "/target";
    fixture::TempDir dir;
    make_games();
    std::filesystem::create_symlink(target, "Gamename");
    Outcome r = gamsel("1\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(std::filesystem::is_symlink("Gamename"));
    EXPECT_EQ(fixture::read_file("Gamename"), (std::vector<uint8_t>{'A', 'L', 'P', 'H', 'A', 0, 0, 0}));
    EXPECT_EQ(fixture::read_file(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p', 0, 0, 0, 0}));
}

// A Gamename that already holds the chosen name, a plain file, stays the very
// file it was; one holding another name or its 7 bytes of a name with no
// end, and a link that holds the name, get a new file.
TEST(Gamsel, GamenameThatAlreadyNamesTheGameStaysTheSameFile) {
    const std::vector<uint8_t> alpha = {'A', 'L', 'P', 'H', 'A', 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> before;
        bool link;
        bool kept;
    } cases[] = {
        {"the same name", alpha, false, true},
        {"another name", {'M', 'i', 'd', 0, 0, 0, 0, 0}, false, false},
        {"the name and a byte more", {'A', 'L', 'P', 'H', 'A', 0, 0, 0, 0}, false, false},
        {"the name short of a byte", {'A', 'L', 'P', 'H', 'A', 0, 0}, false, false},
        {"a link to the same name", alpha, true, false},
    };
    for (const Case& c : cases) {
        fixture::TempDir outside;
        fixture::write_file("target", c.before);
        const std::string target = outside.path() + "/target";
        fixture::TempDir dir;
        make_games();
        if (c.link)
            std::filesystem::create_symlink(target, "Gamename");
        else
            fixture::write_file("Gamename", c.before);
        struct stat before {};
        ASSERT_EQ(::lstat("Gamename", &before), 0);
        Outcome r = gamsel("1\n");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.out;
        struct stat after {};
        ASSERT_EQ(::lstat("Gamename", &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.kept) << c.what;
        EXPECT_TRUE(S_ISREG(after.st_mode)) << c.what;
        EXPECT_EQ(fixture::read_file("Gamename"), alpha) << c.what;
    }
}

}  // namespace
