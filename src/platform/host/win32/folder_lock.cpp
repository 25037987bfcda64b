// The folder lock on Windows: a folder cannot be locked there, so the lock
// is LockFileEx on a file in the user's temporary folder named after the
// folder's disk and its number there (the same folder however its path is
// spelled), which every program of ours takes the same way. Nothing appears
// in the game's folder, and nobody removes the file (a removal would race
// with a taker).
#include "platform/host/folder_lock.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/win32/wide.h"

namespace pc::host {
namespace {
HANDLE lock_file = INVALID_HANDLE_VALUE;
bool taken = false;
}  // namespace

std::string folder_lock_path() {
    HANDLE here = CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (here == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(here, &info);
    CloseHandle(here);
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (!known || n == 0 || n > MAX_PATH) return {};
    char name[64];
    std::snprintf(name, sizeof name, "navik-%08lx-%08lx%08lx.lck", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
    return win32::to_utf8(temp) + name;
}

bool open_folder_lock() {
    std::wstring path;
    if (!win32::to_wide(folder_lock_path(), path) || path.empty()) return false;
    lock_file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
