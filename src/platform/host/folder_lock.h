// The folder lock, a host service: an advisory lock on the current folder
// that another program (a second navik, navik-query's import) also takes.
// The waiting and the answers are the file layer's (dos_lock_folder).
#pragma once
#include <string>

namespace pc::host {

// Opens what the lock is held on; false when the folder cannot be locked.
bool open_folder_lock();
// One try, never waiting: 0 when taken, else the errno (EWOULDBLOCK while
// another program holds it).
int try_folder_lock();
// Lets the lock go (if taken) and closes what open_folder_lock opened.
void close_folder_lock();

#ifdef _WIN32
// What the current folder's lock is held on, on Windows, where a folder
// cannot be locked: a file in the user's temporary folder named after the
// folder's disk and number. Empty when the folder cannot be looked at.
std::string folder_lock_path();
#endif

}  // namespace pc::host
