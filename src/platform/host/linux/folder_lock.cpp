// The folder lock on a POSIX host: flock on the folder itself.
#include "platform/host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace pc::host {
namespace {
int folder = -1;  // the current folder, open while the lock is wanted
}  // namespace

bool open_folder_lock() {
    folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0;
}

int try_folder_lock() { return ::flock(folder, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

void close_folder_lock() {
    if (folder < 0) return;
    ::flock(folder, LOCK_UN);
    ::close(folder);
    folder = -1;
}

}  // namespace pc::host
