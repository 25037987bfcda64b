// The folder lock on a POSIX host: flock on the folder itself.
#include "platform/host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace pc::host {
namespace {
int folder_lock = -1;  // the current folder, held locked
}  // namespace

bool lock_folder(unsigned wait_ms) {
    if (folder_lock >= 0) return true;
    const int d = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return false;
    // The other program's hold is a real one, whatever clock the machine
    // runs on: the wait is in real time.
    constexpr unsigned kStepMs = 20;
    for (unsigned waited = 0; ::flock(d, LOCK_EX | LOCK_NB) != 0; waited += kStepMs) {
        if (errno != EWOULDBLOCK || waited >= wait_ms) {
            ::close(d);
            return false;
        }
        const timespec step = {0, long(kStepMs) * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    folder_lock = d;
    return true;
}

void unlock_folder() {
    if (folder_lock < 0) return;
    ::flock(folder_lock, LOCK_UN);
    ::close(folder_lock);
    folder_lock = -1;
}

}  // namespace pc::host
