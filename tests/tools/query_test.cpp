// navik-query as a program: its answers in text and JSON, its statuses,
// and its one-line errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "support/child.h"
#include "support/game_fixture.h"

namespace {

using child::query;

// A game of a few sectors: routes, a dead end and ports of two classes.
void write_small_game() {
    fixture::Game g;
    g.name = "small";
    // A sector's port field takes the number add_port returned. Sectors 1 and 2 warp to each other
    // and hold ports of class 1 and class 2; from 5, near --golden is expected to list these two.
    const int c1 = g.add_port(1), c2 = g.add_port(2);
    // Sector 4 is two warps away both through 2 and through 3, so 1 to 5 has two shortest routes.
    // The tests expect the one through 2, which is listed first here; swapping the order may
    // change the expected answers.
    g.sector(1, {2, 3}).port = c1;
    g.sector(2, {1, 4}).port = c2;
    g.sector(3, {1, 4});
    g.sector(4, {5, 2});
    g.sector(5, {4});  // a dead end
    // Goes straight to the sectors entry, so 6 gets a port but no warps. That keeps it unexplored
    // although it has a port.
    g.sectors[6].port = c1;
    g.sector(7, {6});  // 6 is unknown, and only 7 leads there
    g.write();
    // Commands without --game find the game through Gamename; the last test deletes it and expects
    // an error.
    g.write_gamename();
}

// The temporary folder has to exist before the game is written, since files go by relative names.
// The near rows also fix the order, nearest first: from 5, sector 2 at 2 warps precedes sector 1
// at 3, and --count 1 keeps just the first.
TEST(Query, AnswersInTextWithTheirStatus) {
    fixture::TempDir dir;
    write_small_game();
    struct Case {
        std::vector<std::string> args;
        // 0 when something was found, 1 when the question was valid but has no answer.
        int status;
        std::string out;
    } cases[] = {
        {{"route", "1", "5"}, 0, "1 > 2 > 4 > 5  (3 warps)\n"},
        {{"route", "5", "4"}, 0, "5 > 4  (1 warp)\n"},
        {{"route", "3", "3"}, 0, "3  (0 warps)\n"},
        {{"route", "1", "6"}, 1, "No known route from 1 to 6\n"},
        {{"near", "5", "--class", "1"}, 0, "1  3 warps  5 > 4 > 2 > 1\n"},
        {{"near", "5", "--golden"}, 0, "2  2 warps  5 > 4 > 2\n1  3 warps  5 > 4 > 2 > 1\n"},
        {{"near", "5", "--golden", "--count", "1"}, 0, "2  2 warps  5 > 4 > 2\n"},
        {{"near", "7", "--unexplored"}, 0, "6  1 warp  7 > 6\n"},
        {{"near", "1", "--unexplored"}, 1, "No unexplored sector known to be reachable from 1\n"},
        {{"near", "1", "--planet"}, 1, "No planet sector known to be reachable from 1\n"},
        {{"deadends"}, 0, "5 > 4\n"},
        {{"deadends", "--game", "SMALL"}, 0, "5 > 4\n"},  // names in any case
        {{"--game", "small", "route", "1", "5"}, 0, "1 > 2 > 4 > 5  (3 warps)\n"},  // before the verb
    };
    for (const Case& c : cases) {
        child::Result r = query(c.args);
        // A case may be a lone verb, such as deadends, so the second word is added only if there
        // is one.
        std::string what = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << what;
        // Holds for status 1 too: "No known route" is an answer and belongs on standard output.
        EXPECT_EQ(r.err, "") << what;
    }
}

TEST(Query, JsonIsOneValueWithTheSameAnswers) {
    fixture::TempDir dir;
    write_small_game();
    struct Case {
        std::vector<std::string> args;
        // The same statuses as in text: a missing route is null and an empty search is an empty
        // finds array, both with status 1.
        int status;
        const char* json;
    } cases[] = {
        {{"route", "1", "5", "--json"}, 0, R"({"from":1,"to":5,"route":[1,2,4,5],"warps":3})"},
        {{"route", "1", "6", "--json"}, 1, R"({"from":1,"to":6,"route":null,"warps":null})"},
        {{"near", "5", "--class", "2", "--json"}, 0,
         R"({"from":5,"kind":"class","class":2,"finds":[{"sector":2,"warps":2,"route":[5,4,2]}]})"},
        {{"near", "1", "--planet", "--json"}, 1, R"({"from":1,"kind":"planet","finds":[]})"},
        {{"deadends", "--json"}, 0, R"({"deadends":[{"sector":5,"neighbour":4}]})"},
    };
    for (const Case& c : cases) {
        child::Result r = query(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.err;
        ASSERT_EQ(r.out.back(), '\n') << c.args[0];
        // The first newline must also be the last character, so a value spread over several lines
        // fails.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.args[0] << ": one line";
        // Both sides are parsed before they are compared, so key order and spacing don't matter.
        EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(c.json)) << c.args[0];
    }
}

// The demo game: every route the tool gives walks along recorded warps.
TEST(Query, DemoRoutesFollowTheSectorFile) {
    fixture::TempDir dir;
    child::Result gen = child::run({child::bin_dir() + "/demogen", "--name", "demo", "--seed", "1"});
    ASSERT_EQ(gen.status, 0) << gen.err;
    // The seeded demo game must have at least 40 unexplored sectors reachable from 1, or the size
    // check below fails.
    child::Result r = query({"near", "1", "--unexplored", "--count", "40", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["finds"].size(), 40u);
    // The warps are read from the sector file itself, so the routes are checked against the data
    // and not against another answer of the tool.
    pc::DosFile* sec = pc::dos_fopen("demo.sec", "rb");
    ASSERT_NE(sec, nullptr);
    int last = 0;
    for (const auto& f : j["finds"]) {
        const std::vector<int> route = f["route"];
        // Finds come nearest first: the warp counts may repeat but never fall.
        EXPECT_GE(f["warps"].get<int>(), last);
        last = f["warps"];
        // A route of 3 warps names 4 sectors, both ends included.
        ASSERT_EQ(route.size(), size_t(last) + 1);
        EXPECT_EQ(route.front(), 1);
        EXPECT_EQ(route.back(), f["sector"].get<int>());
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            game::sec s;
            game::read_sec(sec, route[i], s);
            bool warp = false;
            // Warp_to has six slots, and the first 0 ends the list.
            for (int w = 0; w < 6 && s.Warp_to[w] != 0; ++w) warp = warp || s.Warp_to[w] == route[i + 1];
            EXPECT_TRUE(warp) << route[i] << " to " << route[i + 1];
        }
        // The text route agrees.
        child::Result t = query({"route", "1", std::to_string(f["sector"].get<int>()), "--json"});
        // Comparing the sectors, not just the length, means near and route must choose alike among
        // equally short routes.
        EXPECT_EQ(nlohmann::json::parse(t.out)["route"], f["route"]);
    }
    pc::dos_fclose(sec);
}

// Mistakes in the command line give status 2, problems with the game's files status 1. The steps
// after the table change the folder one after another, so their order matters.
TEST(Query, BadCommandLinesAndUnreadableFiles) {
    fixture::TempDir dir;
    write_small_game();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string first_line;  // of standard error
    } cases[] = {
        {{"route", "1"}, 2, "navik-query: route: needs two sector numbers"},
        {{"route", "1", "1001"}, 2, "navik-query: route: not a sector number (1 to 1000): 1001"},
        {{"route", "1", "x"}, 2, "navik-query: route: not a sector number (1 to 1000): x"},
        {{"route", "1", "2", "--bogus"}, 2, "navik-query: route: unknown option --bogus"},
        {{"near", "1"}, 2, "navik-query: near: needs one of --class N, --unexplored, --planet, --golden"},
        {{"near", "1", "--planet", "--golden"}, 2,
         "navik-query: near: takes only one of --class N, --unexplored, --planet, --golden"},
        {{"near", "1", "--class", "12"}, 2, "navik-query: near: --class takes a digit 0 to 9, not 12"},
        {{"near", "1", "--planet", "--count", "0"}, 2,
         "navik-query: near: --count takes a number 1 to 9999, not 0"},
        {{"near", "1", "--planet", "--count"}, 2, "navik-query: near: --count needs a value"},
        {{"deadends", "3"}, 2, "navik-query: deadends: takes no sector numbers"},
        {{"deadends", "--game", "../small"}, 2, "navik-query: --game: not a game name: \"../small\""},
        {{"deadends", "--game", "other"}, 1, "navik-query: other.sec: no such file"},
        {{"route", "-5", "10"}, 2, "navik-query: route: not a sector number (1 to 1000): -5"},
        {{"route", "1", "2", "--json", "--json"}, 2, "navik-query: route: --json given twice"},
        {{"--game", "small", "route", "1", "2", "--game", "small"}, 2, "navik-query: route: --game given twice"},
        {{"--game", "a", "--game", "b", "deadends"}, 2, "navik-query: deadends: --game given twice"},
        {{"route", "1", "2", "--game"}, 2, "navik-query: route: --game needs a value"},
        {{"--game"}, 2, "navik-query: --game needs a value"},
        {{"--game", "small"}, 2, "usage: navik-query route A B [--avoid S,S...] [--avoid-marked] [--avoid-busted] [--game NAME] [--json]"},
        {{"fly"}, 2, "navik-query: unknown verb fly"},
        {{"--fly"}, 2, "navik-query: unknown option --fly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        child::Result r = query(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Only the first line is compared, because the usage text may follow it.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
        EXPECT_EQ(r.out, "");
        // A bad command line is followed by the usage (a bad game name is said alone).
        if (c.status == 2 && c.first_line.find("not a game name") == std::string::npos) {
            EXPECT_NE(r.err.find("usage: navik-query "), std::string::npos) << r.err;
        }
    }
    // A verb's --help is the program's help, on standard output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"route", "--help"}, {"near", "1", "--help", "--planet"}}) {
        // The second case puts --help between other arguments, so it must work wherever it stands.
        child::Result r = query(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out.rfind("usage: navik-query route A B", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // A Gamename that is no plain file is named for what it is.
    const std::string gamename = child::slurp("Gamename");
    // mkfifo, mkdir and symlink all fail if the name is already taken.
    std::remove("Gamename");
    struct Odd {
        const char* what;
        // ASSERT_EQ needs a function returning void, and a lambda without captures converts to
        // this plain pointer.
        void (*make)();
        std::string err;
    } odd[] = {
        {"FIFO", [] { ASSERT_EQ(::mkfifo("Gamename", 0644), 0); }, "navik-query: Gamename: not a plain file\n"},
        {"folder", [] { ASSERT_EQ(::mkdir("Gamename", 0755), 0); }, "navik-query: Gamename: it is a folder\n"},
        {"link", [] { ASSERT_EQ(::symlink("small.sec", "Gamename"), 0); }, "navik-query: Gamename: it is a link\n"},
    };
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.what);
        o.make();
        // Opening a FIFO to read normally waits for a writer, so a tool that just opened Gamename
        // would hang here. The link leads to an existing plain file, so the link itself must be
        // what is refused.
        child::Result r = query({"deadends"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, o.err);
        // Removes the FIFO, the empty folder or the link itself; small.sec, which the link points
        // to, stays for the last step.
        std::filesystem::remove("Gamename");
    }
    fixture::write_file("Gamename", std::vector<uint8_t>(gamename.begin(), gamename.end()));

    // Without Gamename, and with a game whose port file is missing.
    std::remove("Gamename");
    child::Result r = query({"deadends"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "navik-query: Gamename: no such file (name the game with --game NAME)\n");
    std::remove("small.prt");
    // --game makes Gamename unnecessary, and small.sec is still there, so the error must name the
    // port file.
    r = query({"deadends", "--game", "small"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "navik-query: small.prt: no such file\n");
}

}  // namespace
