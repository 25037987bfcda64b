// Runs a program of the emulated PC in a real SDL window.
#pragma once

namespace pc::sdl {

// Opens the window titled title, runs entry in it and returns its status.
// Closing the window ends the program with status 0.
int run_in_window(const char* title, int (*entry)());

}  // namespace pc::sdl
