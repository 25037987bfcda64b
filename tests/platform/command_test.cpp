// The command interpreter: finding programs, redirection, exit status, no
// shell, and a child sharing our console (output shown, typed lines sent).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/machine_helpers.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/mousedrv.h"
#include "platform/settings.h"
#include "platform/timer.h"

namespace {

using machine::file_text;
using machine::screen;

std::string g_command;
int g_result = -1;

int run_command() {
    g_result = pc::dos_system(g_command.c_str());
    return 0;
}

int run_command_quietly() {
    g_result = pc::dos_system_quiet(g_command.c_str());
    return 0;
}

int run_command_late() {
    pc::delay(1000);
    return run_command();
}

// Environment variable set for one test and put back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

class Command : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("NAVIK_BIN");
        ASSERT_NE(bin, nullptr) << "tests run with NAVIK_BIN set";
        bin_ = bin;
        saved_printer_ = pc::settings().printer;
    }
    void TearDown() override { pc::settings_mut().printer = saved_printer_; }

    // Runs the command on the scripted machine, returning its result.
    int system(const std::string& command, const std::string& script = "") {
        g_command = command;
        g_result = -1;
        last_ = machine::run(run_command, script);
        return g_result;
    }

    machine::TempDir dir;
    std::string bin_, saved_printer_;
    pc::script::RunResult last_;
};

TEST_F(Command, ExitStatusAndOutputOnTheConsole) {
    struct Case {
        const char* command;
        int status;
    } cases[] = {{"child_probe exit 0", 0}, {"child_probe exit 3", 3}, {"child_probe exit 255", 255},
                 {"  child_probe   exit   7  ", 7}, {"child_probe kill", 128 + 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(system(c.command), c.status);
        EXPECT_EQ(last_.end, pc::script::RunEnd::ProgramEnded);
    }
    system("child_probe exit 0");
    // "\r\n" and "\n" from the child are each one line end.
    EXPECT_EQ(screen(), "first\nsecond\n");
    system("child_probe stderr");
    EXPECT_EQ(screen(), "err\n");
}

TEST_F(Command, MissingOrRefusedProgramIsABadCommand) {
    const char* bad[] = {"no_such_program_x", "../bin/child_probe", "/bin/true",
                         "bin/child_probe", "> lpt1", "child_probe >", "child_probe > a > b"};
    for (const char* command : bad) {
        SCOPED_TRACE(command);
        EXPECT_NE(system(command), 0);
        EXPECT_EQ(screen(), "Bad command or file name\n");
    }
    EXPECT_EQ(system(""), 0);  // an empty line does nothing
}

TEST_F(Command, FindsTheProgramInNavikBinBesideUsAndOnPath) {
    {
        // Tests live in the same folder as the programs: found beside us.
        EnvVar no_bin("NAVIK_BIN", nullptr);
        EnvVar no_path("PATH", "/nonexistent");
        EXPECT_EQ(system("child_probe exit 4"), 4);
        EXPECT_EQ(system("CHILD_PROBE exit 5"), 5);  // DOS names ignore case
        EXPECT_EQ(system("Child_Probe.EXE exit 2"), 2);
    }
    // A folder on PATH, holding a program of its own.
    std::filesystem::create_directory("tools");
    std::string tool = dir.path() + "/tools/pathtool";
    std::filesystem::copy_file(bin_ + "/child_probe", tool);
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    {
        EnvVar path("PATH", (dir.path() + "/tools").c_str());
        EXPECT_EQ(system("pathtool exit 6"), 6);
    }
    {
        // NAVIK_BIN is searched before our own folder.
        std::string shadow = dir.path() + "/tools/child_probe";
        fixture::write_file(shadow, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n',
                                     'e', 'x', 'i', 't', ' ', '4', '2', '\n'});
        std::filesystem::permissions(shadow, std::filesystem::perms::owner_all);
        EnvVar bin("NAVIK_BIN", (dir.path() + "/tools").c_str());
        EXPECT_EQ(system("child_probe exit 0"), 42);
    }
    // The current folder is never searched, not even for an empty PATH entry.
    std::filesystem::copy_file(bin_ + "/child_probe", "localtool");
    std::filesystem::permissions("localtool", std::filesystem::perms::owner_all);
    EnvVar path("PATH", ":/nonexistent:");
    EXPECT_NE(system("localtool exit 0"), 0);
    EXPECT_EQ(screen(), "Bad command or file name\n");
}

TEST_F(Command, NoShellSeesTheCommandLine) {
    EXPECT_EQ(system("child_probe args ; touch hacked & $(touch hacked2) `id` | cat"), 0);
    EXPECT_EQ(screen(), "9 <;> <touch> <hacked> <&> <$(touch> <hacked2)> <`id`> <|> <cat>\n");
    EXPECT_FALSE(std::filesystem::exists("hacked"));
    EXPECT_FALSE(std::filesystem::exists("hacked2"));
    EXPECT_NE(system("child_probe;touch hacked"), 0);
    EXPECT_FALSE(std::filesystem::exists("hacked"));
}

TEST_F(Command, RedirectionToThePrinterOrAFile) {
    pc::settings_mut().printer = "PRINTER.TXT";
    for (const char* dev : {"lpt1", "LPT1", "Prn", "lpt1:"}) {
        std::string command = std::string("child_probe print to ") + dev + " > " + dev;
        EXPECT_EQ(system(command), 0);
        EXPECT_EQ(screen(), "");  // nothing shows on the console
    }
    EXPECT_EQ(file_text("PRINTER.TXT"), "to lpt1\nto LPT1\nto Prn\nto lpt1:\n");
    EXPECT_FALSE(std::filesystem::exists("lpt1"));

    EXPECT_EQ(system("child_probe print one>out.txt"), 0);
    EXPECT_EQ(system("child_probe print two > OUT.TXT"), 0);  // same file, replaced
    EXPECT_EQ(file_text("out.txt"), "two\n");
    EXPECT_FALSE(std::filesystem::exists("OUT.TXT"));
    EXPECT_EQ(system("child_probe print three >> out.txt"), 0);
    EXPECT_EQ(file_text("out.txt"), "two\nthree\n");

    std::filesystem::create_directory("sub");
    for (const char* target : {"sub/x", "../x", "sub"}) {
        SCOPED_TRACE(target);
        EXPECT_NE(system(std::string("child_probe print no > ") + target), 0);
        EXPECT_EQ(screen(), "File creation error\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
}

TEST_F(Command, TypedLinesReachTheChildWithEchoAndEditing) {
    EXPECT_EQ(system("child_probe echo", "type abX\nkey Backspace\ntype c d\nkey Enter\n"), 0);
    EXPECT_EQ(last_.end, pc::script::RunEnd::ProgramEnded);
    EXPECT_EQ(screen(), "name? abc d\ngot [abc d]\n");

    // Typed before the child started: kept until it asks, shown after its prompt.
    g_command = "child_probe echo";
    last_ = machine::run(run_command_late, "type early\nkey Enter\n");
    EXPECT_EQ(last_.end, pc::script::RunEnd::ProgramEnded);
    EXPECT_EQ(g_result, 0);
    EXPECT_EQ(screen(), "name? early\ngot [early]\n");
}

// The signals navik itself was started with, for one test: some ignored
// (a script's "&" ignores SIGINT and SIGQUIT, nohup SIGHUP), some blocked.
class StartedWith {
public:
    StartedWith(std::initializer_list<int> ignored, std::initializer_list<int> blocked) {
        for (int sig : ignored) {
            struct sigaction ign {}, old {};
            ign.sa_handler = SIG_IGN;
            sigemptyset(&ign.sa_mask);
            ::sigaction(sig, &ign, &old);
            old_.push_back({sig, old});
        }
        sigset_t mask;
        sigemptyset(&mask);
        for (int sig : blocked) sigaddset(&mask, sig);
        ::sigprocmask(SIG_BLOCK, &mask, &old_mask_);
    }
    ~StartedWith() {
        for (const auto& [sig, old] : old_) ::sigaction(sig, &old, nullptr);
        ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    }

private:
    std::vector<std::pair<int, struct sigaction>> old_;
    sigset_t old_mask_;
};

struct Started {
    const char* what;
    std::initializer_list<int> ignored, blocked;
};
const Started kStartedWith[] = {
    {"as started from a terminal", {}, {}},
    {"with SIGINT and SIGQUIT ignored, as by a script's &", {SIGINT, SIGQUIT}, {}},
    {"with SIGHUP and SIGTERM ignored", {SIGHUP, SIGTERM}, {}},
    {"with SIGINT blocked", {}, {SIGINT}},
};

// Ctrl+C at the child's line ends the child, as DOS ends a program there,
// and the interpreter gives 1 whatever the child would have said; the line
// is not sent. The same however navik was started.
TEST_F(Command, CtrlCAtTheChildsLineEndsItWithStatusOne) {
    for (const Started& how : kStartedWith) {
        const StartedWith started(how.ignored, how.blocked);
        for (const char* ctrl : {"0x2E03", "0x1703"}) {  // Ctrl+C wherever the layout puts the C
            SCOPED_TRACE(std::string(how.what) + ", " + ctrl);
            EXPECT_EQ(system("child_probe echo", std::string("type ab\nkey ") + ctrl + "\ntype cd\nkey Enter\n"),
                      1);
            EXPECT_EQ(last_.end, pc::script::RunEnd::ProgramEnded);
            EXPECT_EQ(screen(), "name? ab^C\n");
        }
    }
}

// A child starts with every signal at its default and none blocked, as a
// program started afresh, whatever navik was started with and although
// navik ignores SIGPIPE while it runs.
TEST_F(Command, AChildStartsWithItsSignalsAtTheirDefaults) {
    for (const Started& how : kStartedWith) {
        SCOPED_TRACE(how.what);
        const StartedWith started(how.ignored, how.blocked);
        EXPECT_EQ(system("child_probe signals"), 0);
        EXPECT_EQ(screen(), "ignored: none\nblocked: none\n");
    }
}

// The mouse as the program sees it once the command is done.
int g_mouse[3];
int run_command_then_look_at_the_mouse() {
    run_command();
    g_mouse[0] = pc::mouse_hw_x();
    g_mouse[1] = pc::mouse_hw_y();
    g_mouse[2] = pc::mouse_hw_buttons();
    return 0;
}

// A child reads only keys: the mouse events queued before its line all take
// effect, in order and at their virtual times, and the line still reaches it.
TEST_F(Command, MouseEventsWhileTheChildWaitsKeepTheirOrderAndTimes) {
    std::string script;
    for (int i = 0; i < 200; ++i) script += "+10 click left " + std::to_string(i) + " 7\n";
    script += "+500 mouse 30 40\ndown right\n+500 type hi\nkey Enter\n";
    g_command = "child_probe echo";
    last_ = machine::run(run_command_then_look_at_the_mouse, script);
    EXPECT_EQ(last_.end, pc::script::RunEnd::ProgramEnded);
    EXPECT_EQ(g_result, 0);
    EXPECT_EQ(screen(), "name? hi\ngot [hi]\n");
    // 200 clicks of 10 + 100 ms, then 500 and 500 ms: the line came at 23 000.
    EXPECT_EQ(last_.virtual_ms, 23000u);
    EXPECT_EQ(g_mouse[0], 30);
    EXPECT_EQ(g_mouse[1], 40);
    EXPECT_EQ(g_mouse[2], 2);
}

TEST_F(Command, ScriptRunningOutWhileTheChildWaitsEndsBoth) {
    system("child_probe echo", "type half");
    EXPECT_EQ(last_.end, pc::script::RunEnd::ScriptUsedUp);
    EXPECT_EQ(g_result, -1);  // dos_system never returned
    EXPECT_EQ(pc::dos_child_pid(), 0);
    EXPECT_EQ(screen(), "name? half\n");
}

TEST_F(Command, AQuietRunShowsNothingAndGivesTheChildNoInput) {
    pc::settings_mut().printer = "PRINTER.TXT";
    struct Case {
        const char* command;
        int status;
    } cases[] = {
        {"no_such_program_x > lpt1", 1},   // no "Bad command or file name"
        {"child_probe stderr", 0},         // its standard error is dropped
        {"child_probe exit 3", 3},         // and its standard output
        {"child_probe print paper > lpt1", 0},
        {"child_probe print no > sub/x", 1},  // no "File creation error"
        {"child_probe echo", 9},           // its input is empty: it ends at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        g_command = c.command;
        g_result = -1;
        last_ = machine::run(run_command_quietly, "+500 type typed\nkey Enter\n");
        EXPECT_EQ(last_.end, pc::script::RunEnd::ProgramEnded);
        EXPECT_EQ(g_result, c.status);
        EXPECT_EQ(screen(), "");
    }
    EXPECT_EQ(file_text("PRINTER.TXT"), "paper\n");
}

}  // namespace
