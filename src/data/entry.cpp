// navik's process entry: the program runs on the emulated PC in a window.
#include "data/startup.h"
#include "platform/sdl/sdl_run.h"

int main(int, char**) { return pc::sdl::run_in_window("navik", navik::main); }
