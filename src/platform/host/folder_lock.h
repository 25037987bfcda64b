// The folder lock, a host service: an advisory lock on the current folder
// that another program (a second navik, navik-query's import) also takes.
// The waiting and the answers are the file layer's (dos_lock_folder).
#pragma once

namespace pc::host {

// Opens what the lock is held on; false when the folder cannot be locked.
bool open_folder_lock();
// One try, never waiting: 0 when taken, else the errno (EWOULDBLOCK while
// another program holds it).
int try_folder_lock();
// Lets the lock go (if taken) and closes what open_folder_lock opened.
void close_folder_lock();

}  // namespace pc::host
