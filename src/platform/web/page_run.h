// Runs a program of the emulated PC in a web page: the screen on the page's
// canvas, keys and mouse from the page, the speaker through its audio.
#pragma once

namespace pc::web {

// Runs entry on the page and returns its status.
int run_in_page(int (*entry)());

// Work the page asks for that writes files, run on the program's own turn
// as its wait ends: a write flushes, and a flush in the kept folder
// suspends its caller, which an event handler cannot be while the program
// itself is suspended. want_turn_task asks for it from a handler.
void set_turn_task(void (*task)());
void want_turn_task();

}  // namespace pc::web
