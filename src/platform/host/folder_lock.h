// The folder lock, a host service: an advisory lock on the current folder
// that another program (a second navik, navik-query's import) also takes.
#pragma once

namespace pc::host {

// Takes the lock, waiting up to wait_ms of real time while another program
// holds it; false when it still does. Held until unlock_folder.
bool lock_folder(unsigned wait_ms);
void unlock_folder();

}  // namespace pc::host
