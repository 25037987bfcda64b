// Runs a program on the emulated PC in a window of its own on Windows.
#pragma once

namespace pc::win32 {

// Opens the window, runs entry on the emulated PC and returns its status;
// 1, with the reason on standard error, when no window can be opened.
int run_in_window(const char* title, int (*entry)());

}  // namespace pc::win32
