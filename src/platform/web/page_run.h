// Runs a program of the emulated PC in a web page: the screen on the page's
// canvas, keys and mouse from the page, the speaker through its audio.
#pragma once

namespace pc::web {

// Runs entry on the page and returns its status.
int run_in_page(int (*entry)());

}  // namespace pc::web
