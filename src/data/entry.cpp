// navik's process entry: the program runs on the emulated PC in a window.
#include "cli/options.h"
#include "data/startup.h"
#include "platform/sdl/sdl_run.h"

namespace {

constexpr cli::Usage kUsage{
    "navik", "",
    "Draws the explored universe of a game in the current folder as a map in a\n"
    "window. Run it in the folder that holds the games; it asks which one to open.\n"
    "It needs a display. See navik(1) for the keys and the settings."};

}  // namespace

int main(int argc, char** argv) {
    if (int s = cli::no_arguments(kUsage, argc, argv); s >= 0) return s;
    return pc::sdl::run_in_window("navik", navik::main);
}
