// The folder lock: taking it, waiting in real time while another program
// holds it, and telling a busy folder from one that cannot be locked. The
// lock itself is the host's (host/folder_lock.h).
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/dosfile.h"
#include "platform/host/folder_lock.h"

namespace pc {
namespace {
bool held = false;  // the current folder, held locked
int lock_fault = 0;
}  // namespace

void dos_set_lock_fault(int err) { lock_fault = err; }

FolderLock dos_lock_folder(unsigned wait_ms) {
    if (held) return FolderLock::Held;
    // A folder that does not open for reading cannot be locked; nobody else
    // can lock it either, so this is no other program's hold.
    if (!host::open_folder_lock()) return FolderLock::Unlockable;
    // The other program's hold is a real one, whatever clock the machine
    // runs on: the wait is in real time.
    constexpr unsigned kStepMs = 20;
    for (unsigned waited = 0;; waited += kStepMs) {
        const int err = lock_fault != 0 ? lock_fault : host::try_folder_lock();
        if (err == 0) break;
        if (err == EINTR) continue;
        // Only "would block" is another program; any other error (a network
        // disk without locks) means no lock can be had here.
        if (err != EWOULDBLOCK) {
            host::close_folder_lock();
            return FolderLock::Unlockable;
        }
        if (waited >= wait_ms) {
            host::close_folder_lock();
            return FolderLock::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    held = true;
    return FolderLock::Held;
}

void dos_unlock_folder() {
    if (!held) return;
    host::close_folder_lock();
    held = false;
}

}  // namespace pc
