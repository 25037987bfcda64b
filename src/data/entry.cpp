// navik's process entry: the program runs on the emulated PC in a window.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/options.h"
#include "data/startup.h"
#include "platform/host/start.h"
#include "platform/host/files.h"
#ifdef _WIN32
#include "builtins/builtins.h"
#include "platform/command.h"
#include "platform/win32/win32_run.h"
#else
#include "platform/sdl/sdl_run.h"
#endif

namespace {

constexpr cli::Usage kUsage{
    "navik", "[FOLDER]",
    "Draws the explored universe of a game as a map in a window. It runs in\n"
    "FOLDER, the folder that holds the games (default: the current folder), and\n"
    "asks which one to open. It needs a display. See navik(1) for the keys and\n"
    "the settings."};

}  // namespace

int main(int argc, char** argv) {
    pc::host::start_process(argc, argv);
    const char* folder = nullptr;
    if (int s = cli::optional_operand(kUsage, argc, argv, &folder); s >= 0) return s;
    // Started in the folder as if from there: the games, Gamename, the
    // printer file and the screenshots are all found or made there.
    if (folder && !pc::host::enter_folder(folder)) {
        std::fprintf(stderr, "navik: cannot enter the folder %s: %s\n", folder, std::strerror(errno));
        return 1;
    }
#ifdef _WIN32
    // Windows starts no child programs here: gamsel and pairex are built in,
    // as in the page.
    pc::set_builtin_programs(builtins::kPrograms, builtins::kProgramCount);
    return pc::win32::run_in_window("navik", navik::main);
#else
    return pc::sdl::run_in_window("navik", navik::main);
#endif
}
