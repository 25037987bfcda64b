// A game's files written over as one set: a kill or a failure at any step,
// a full disk, and two writers at once leave the old game or the new one,
// never a mix, once the next run has completed what was cut short.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/dosfile.h"
#include "support/child.h"
#include "support/game_fixture.h"
#include "support/kill_at_step.h"
#include "universe/game_files.h"

namespace {

using universe::Bytes;
using universe::GameFiles;
using Folder = std::map<std::string, Bytes>;

// Two games of one name that differ in every file, and in which optional
// files they have: the old one has a path and a ship page, the new one a
// version page.
GameFiles game_of(uint8_t fill, bool old_one) {
    GameFiles g;
    g.name = "g";
    g.sec.assign(1001 * 65, fill);
    g.prt.assign(40, uint8_t(fill + 1));
    g.notes.assign(322, uint8_t(fill + 2));
    g.plt.assign(1724, uint8_t(fill + 3));
    if (old_one) {
        g.pth = Bytes(200, uint8_t(fill + 4));
        g.shp = Bytes(80, uint8_t(fill + 5));
    } else {
        g.cfg = Bytes(160, uint8_t(fill + 6));
    }
    return g;
}

const GameFiles kOld = game_of(0x11, true), kNew = game_of(0x77, false);

Folder files_of(const GameFiles& g) {
    Folder f = {{"g.sec", g.sec}, {"g.prt", g.prt}, {"g.not", g.notes}, {"g.plt", g.plt}};
    if (g.pth) f["g.pth"] = *g.pth;
    if (g.shp) f["g.shp"] = *g.shp;
    if (g.trd) f["g.trd"] = *g.trd;
    if (g.cfg) f["g.cfg"] = *g.cfg;
    return f;
}

// Everything in the folder but the whole-file writer's own temporary files
// of a writer that was killed (the next write there removes them).
Folder folder() {
    Folder f;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string n = e.path().filename().string();
        if (n.rfind("~nvk", 0) == 0 || n == "child.out" || n == "child.err") continue;
        f[n] = fixture::read_file(n);
    }
    return f;
}

void put_old_game() {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : files_of(kOld)) fixture::write_file(name, bytes);
}

bool write_new() {
    std::string why;
    return universe::write_game_files(kNew, true, why);
}

// What completes a replace cut short: navik-query's next run (in-process
// here, and as the program), or navik's next map command.
struct Recovery {
    const char* what;
    void (*run)();
};
const Recovery kRecoveries[] = {
    {"finish_game_files", [] { EXPECT_TRUE(universe::finish_game_files("g")); }},
    {"navik-query", [] { child::run({child::bin_dir() + "/navik-query", "deadends", "--game", "g"}); }},
};

TEST(ReplaceGame, AKillAtEveryStepLeavesTheOldGameOrTheNewOne) {
    for (const Recovery& r : kRecoveries) {
        SCOPED_TRACE(r.what);
        fixture::TempDir dir;
        int olds = 0, news = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE("killed at step " + std::to_string(nth));
            put_old_game();
            const killtest::Outcome o = killtest::run_killed_at(nth, [] { write_new(); });
            ASSERT_NE(o, killtest::Outcome::Failed);
            r.run();
            const Folder now = folder();
            const bool old_game = now == files_of(kOld), new_game = now == files_of(kNew);
            EXPECT_TRUE(old_game || new_game) << testing::PrintToString(now.size()) << " files, not one game";
            olds += old_game;
            news += new_game;
            if (o == killtest::Outcome::Finished) {
                EXPECT_TRUE(new_game);
                break;
            }
            ASSERT_LT(nth, 200);
        }
        // Kills before the journal was in place, and after.
        EXPECT_GT(olds, 0);
        EXPECT_GT(news, 1);
    }
}

// A writer killed after its journal was in place, then each recovery killed
// at every step of its own: the next whole recovery still ends with the new
// game, as each of its steps can be taken again.
TEST(ReplaceGame, ARecoveryKilledAtEveryStepStillEndsWithTheNewGame) {
    fixture::TempDir dir;
    int cut_writes = 0;
    for (int nth = 1;; ++nth) {
        put_old_game();
        const killtest::Outcome o = killtest::run_killed_at(nth, [] { write_new(); });
        ASSERT_NE(o, killtest::Outcome::Failed);
        if (o == killtest::Outcome::Finished) break;
        if (!std::filesystem::exists("g.Gjn")) continue;
        ++cut_writes;
        const Folder cut = folder();
        for (int mth = 1;; ++mth) {
            SCOPED_TRACE("writer killed at step " + std::to_string(nth) + ", recovery at " + std::to_string(mth));
            for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
            for (const auto& [name, bytes] : cut) fixture::write_file(name, bytes);
            const killtest::Outcome r = killtest::run_killed_at(mth, [] { universe::finish_game_files("g"); });
            ASSERT_NE(r, killtest::Outcome::Failed);
            EXPECT_TRUE(universe::finish_game_files("g"));
            EXPECT_EQ(folder(), files_of(kNew));
            if (r == killtest::Outcome::Finished) break;
            ASSERT_LT(mth, 100);
        }
        ASSERT_LT(nth, 200);
    }
    EXPECT_GT(cut_writes, 0);
}

// The file layer refuses its nth step, as a full disk or a refused rename
// would: before the journal is in place nothing changes and the reason is
// said; after it, the next run completes the new game.
int refuse_at = 0;
bool refuse_nth(pc::WriteStep) { return --refuse_at != 0; }

TEST(ReplaceGame, AFailureAtEveryStepLeavesTheOldGameOrTheNewOne) {
    fixture::TempDir dir;
    bool refused = false, pending = false;
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("refused at step " + std::to_string(nth));
        put_old_game();
        refuse_at = nth;
        pc::dos_set_write_hook(refuse_nth);
        std::string why;
        const bool done = universe::write_game_files(kNew, true, why);
        const bool hook_reached = refuse_at <= 0;
        pc::dos_set_write_hook(nullptr);
        if (!hook_reached) {
            EXPECT_TRUE(done) << why;
            EXPECT_EQ(folder(), files_of(kNew));
            break;
        }
        ASSERT_FALSE(done);
        if (why.find("nothing written") != std::string::npos) {
            refused = true;
            EXPECT_EQ(folder(), files_of(kOld)) << why;
        } else {
            pending = true;
            EXPECT_NE(why.find("; the next navik-query run completes the import"), std::string::npos) << why;
            EXPECT_TRUE(universe::finish_game_files("g"));
            EXPECT_EQ(folder(), files_of(kNew)) << why;
        }
        ASSERT_LT(nth, 200);
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(pending);
}

// A full disk from the nth new file on: the old game stays whole, none of
// the new files is left, and the reason names the file.
bool disk_full(pc::WriteStep step) { return step != pc::WriteStep::Write || --refuse_at > 0; }

TEST(ReplaceGame, AFullDiskChangesNothingAndSaysSo) {
    const struct {
        int writes_left;
        const char* why;
    } cases[] = {
        {1, "g.prt: cannot write it: disk full; nothing written"},
        {2, "g.sec: cannot write it: disk full; nothing written"},
        {5, "g.not: cannot write it: disk full; nothing written"},
        {6, "g.Gjn: cannot write it: disk full; nothing written"},  // the journal itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fixture::TempDir dir;
        put_old_game();
        refuse_at = c.writes_left;
        pc::dos_set_write_hook(disk_full);
        std::string why;
        EXPECT_FALSE(universe::write_game_files(kNew, true, why));
        pc::dos_set_write_hook(nullptr);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(folder(), files_of(kOld));
    }
}

// Two programs write the game at once, each its own; every round ends with
// one of the two games whole.
TEST(ReplaceGame, TwoWritersAtOnceLeaveOneGameWhole) {
    fixture::TempDir dir;
    const GameFiles other = game_of(0x33, false);
    put_old_game();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t kids[2];
        for (int k = 0; k < 2; ++k) {
            kids[k] = ::fork();
            ASSERT_GE(kids[k], 0);
            if (kids[k] == 0) {
                char go;
                ::close(ready[1]);
                if (::read(ready[0], &go, 1) < 0) ::_exit(3);
                std::string why;
                ::_exit(universe::write_game_files(k == 0 ? kNew : other, true, why) ? 0 : 1);
            }
        }
        ::close(ready[0]);
        ::close(ready[1]);  // both start at once
        for (pid_t kid : kids) {
            int status = 0;
            ASSERT_EQ(::waitpid(kid, &status, 0), kid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const Folder now = folder();
        EXPECT_TRUE(now == files_of(kNew) || now == files_of(other)) << now.size() << " files, not one game";
    }
}

}  // namespace
