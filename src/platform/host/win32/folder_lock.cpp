// The folder lock on Windows: a folder cannot be locked there, so the lock
// is LockFileEx on a hidden empty file in it, ~nvklock, which every program
// of ours takes the same way and nobody removes (a removal would race with
// a taker).
#include "platform/host/folder_lock.h"

#include <windows.h>

#include <cerrno>

#include "platform/host/win32/wide.h"

namespace pc::host {
namespace {
HANDLE lock_file = INVALID_HANDLE_VALUE;
bool taken = false;
}  // namespace

bool open_folder_lock() {
    lock_file = CreateFileW(L"~nvklock", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    return lock_file != INVALID_HANDLE_VALUE;
}

int try_folder_lock() {
    OVERLAPPED at = {};
    if (LockFileEx(lock_file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        taken = true;
        return 0;
    }
    if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING) return EWOULDBLOCK;
    return win32::errno_from_last_error();
}

void close_folder_lock() {
    if (lock_file == INVALID_HANDLE_VALUE) return;
    if (taken) {
        OVERLAPPED at = {};
        UnlockFileEx(lock_file, 0, 1, 0, &at);
    }
    CloseHandle(lock_file);
    lock_file = INVALID_HANDLE_VALUE;
    taken = false;
}

}  // namespace pc::host
