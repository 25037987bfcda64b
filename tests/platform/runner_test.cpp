// The navik-script runner as a program: how it reports the end of a run and
// where the shots go.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/machine_helpers.h"

namespace {

// Each test launches the navik-script binary through the shell, keeps its stderr in err and judges
// the run by exit status and message. The statuses seen here are 3 for a used-up script, 4 for a
// spent budget and 2 for a bad script, option, file or folder.
class Runner : public ::testing::Test {
protected:
    // Runs navik-script with args; returns its exit status, stderr in err.
    int run(const std::string& args) {
        const char* bin = std::getenv("NAVIK_BIN");
        EXPECT_NE(bin, nullptr);
        if (!bin) return -1;
        std::string cmd = std::string(bin) + "/navik-script " + args + " 2> err.txt";
        int rc = std::system(cmd.c_str());
        err = machine::file_text("err.txt");
        // std::system gives a wait status, not an exit code, so it has to be unpacked; -1 matches
        // none of the expected statuses.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static void script(const std::string& name, const std::string& text) {
        fixture::write_file(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    machine::TempDir dir;
    std::string err;
};

TEST_F(Runner, ReportsHowTheRunEnded) {
    std::filesystem::create_directory("game");
    std::filesystem::create_directory("pics");
    script("shot.txt", "wait 1000\nshot credits.png\n");
    EXPECT_EQ(run("--dir game --shots pics shot.txt"), 3);
    EXPECT_NE(err.find("script used up"), std::string::npos) << err;
    EXPECT_GT(machine::file_text("pics/credits.png").size(), 100u);

    script("bad.txt", "wait 10\nfly away\n");
    EXPECT_EQ(run("bad.txt"), 2);
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;

    // The script's last event is at 1000 ms, so the 2000 ms budget runs out during the idle time
    // that follows.
    EXPECT_EQ(run("--budget 2000 shot.txt"), 4);
    EXPECT_NE(err.find("budget"), std::string::npos) << err;

    EXPECT_EQ(run("--bogus shot.txt"), 2);
    EXPECT_EQ(run("missing.txt"), 2);
    EXPECT_EQ(run("--dir no_such_dir shot.txt"), 2);
}

}  // namespace
