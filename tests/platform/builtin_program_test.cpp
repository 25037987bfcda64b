// gamsel and pairex built into the command interpreter behave as the host
// processes of the same name: the same screen, status, Gamename and printer
// bytes for the same typed keys.
#include <gtest/gtest.h>

#include <string>

#include "builtins/builtins.h"
#include "support/machine_helpers.h"
#include "platform/command.h"
#include "platform/settings.h"
#include "support/game_fixture.h"

namespace {

using machine::file_text;
using machine::screen;

// The machine is handed a plain function without arguments, so run() leaves the command, the quiet
// choice and the result in these globals.
std::string g_command;
bool g_quiet = false;
int g_result = -1;

int run_command() {
    g_result = g_quiet ? pc::dos_system_quiet(g_command.c_str()) : pc::dos_system(g_command.c_str());
    // The command's own status travels in g_result; this is only the return of the program that
    // issued it.
    return 0;
}

// What one run leaves behind, copied out so that two runs can be compared after their folders are
// gone.
struct Seen {
    int status;
    std::string screen, gamename, printer;
    pc::script::RunEnd end;
};

// Runs the command in a fresh copy of the folder, built in or as a process.
Seen run(bool built_in, const std::string& command, bool quiet, const std::string& script,
         void (*make_folder)()) {
    fixture::TempDir dir;
    // The games are written under relative names, so the temporary folder must already be in
    // place.
    make_folder();
    pc::settings_mut().printer = "PRINTER.TXT";
    // Without this the table stays empty, and the same name has to be found as a host program.
    if (built_in) pc::set_builtin_programs(builtins::kPrograms, builtins::kProgramCount);
    g_command = command;
    g_quiet = quiet;
    // -1 stays if the command never returns, for instance when the script runs out first.
    g_result = -1;
    const pc::script::RunResult r = machine::run(run_command, script);
    // The table and the printer setting outlive this call; left as they are, the next process run
    // would find the built-in program instead.
    pc::set_builtin_programs(nullptr, 0);
    pc::settings_mut().printer = pc::kDefaultPrinter;
    // The files are read while dir still exists; it is destroyed only after the result is built.
    return {g_result, screen(), file_text("Gamename"), file_text("PRINTER.TXT"), r.end};
}

// Two games alike but for their names, with Gamename on Beta, so that choosing alpha visibly
// changes the file.
void two_games() {
    fixture::Game a;
    a.name = "alpha";
    a.sector(1, {2});
    a.sector(2, {1});
    a.ports = {{1, 0, "One"}, {2, 0, "Two"}};
    a.sectors[1].port = 1;
    a.sectors[2].port = 2;
    a.write();
    fixture::Game b = a;
    b.name = "Beta";
    b.write();
    fixture::write_file("Gamename", {'B', 'e', 't', 'a', 0, 0, 0, 0});
}

void no_games() {}

TEST(BuiltinProgram, GivesWhatTheHostProgramGives) {
    // In the wrong-name case, "bxZ" less two Backspaces is "b", and "ETA" makes it "bETA", which
    // differs from Beta only in case.
    struct Case {
        const char* what;
        const char* command;
        bool quiet;
        const char* script;
        void (*folder)();
    } cases[] = {
        {"gamsel, a number", "gamsel", false, "type 1\nkey Enter\n", two_games},
        {"gamsel, a name in another case after a wrong one", "GAMSEL.EXE", false,
         "type nope\nkey Enter\ntype bxZ\nkey Backspace Backspace\ntype ETA\nkey Enter\n", two_games},
        {"gamsel, an empty answer", "gamsel", false, "key Enter\n", two_games},
        {"gamsel, keys typed ahead", "gamsel", false, "type 2\nkey Enter\n", two_games},
        {"gamsel in a folder without games", "gamsel", false, "key Enter\n", no_games},
        {"gamsel ended by Ctrl+C at its line", "gamsel", false, "type 1\nkey 0x2E03\n", two_games},
        {"pairex to the printer", "pairex > lpt1", false, "", two_games},
        {"pairex quietly to the printer", "pairex > lpt1", true, "", two_games},
        {"pairex on the console", "pairex", false, "", two_games},
        {"pairex without a game", "pairex > lpt1", false, "", no_games},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen process = run(false, c.command, c.quiet, c.script, c.folder);
        const Seen built_in = run(true, c.command, c.quiet, c.script, c.folder);
        EXPECT_EQ(process.end, pc::script::RunEnd::ProgramEnded);
        EXPECT_EQ(built_in.end, pc::script::RunEnd::ProgramEnded);
        // Two commands that never returned would both hold -1 and pass as equal.
        EXPECT_NE(process.status, -1);
        EXPECT_EQ(built_in.status, process.status);
        EXPECT_EQ(built_in.screen, process.screen);
        EXPECT_EQ(built_in.gamename, process.gamename);
        EXPECT_EQ(built_in.printer, process.printer);
    }
}

// A built-in program comes first; a name the table lacks is still looked
// for among the host's programs, and an unknown one is a bad command.
TEST(BuiltinProgram, TableFirstThenTheHost) {
    const Seen built_in = run(true, "gamsel", false, "type 1\nkey Enter\n", two_games);
    EXPECT_EQ(built_in.status, 0);
    // Gamename held Beta before the run, so alpha here can only come from the choice of game 1.
    EXPECT_EQ(built_in.gamename.substr(0, 5), std::string("alpha", 5));
    const Seen host = run(true, "child_probe exit 3", false, "", no_games);
    EXPECT_EQ(host.status, 3);
    // A name that merely begins with a table entry must not match it.
    const Seen none = run(true, "gamsel2", false, "", no_games);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.screen, "Bad command or file name\n");
}

}  // namespace
