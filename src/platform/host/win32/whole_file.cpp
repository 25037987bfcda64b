// The whole-file writer on Windows: a new file made in the target's folder
// (CREATE_NEW makes it ours), FlushFileBuffers, then MoveFileExW replacing
// the target and writing through, so the rename is on the disk when it
// returns. Temporary files of writers no longer running are cleared first.
#include "platform/host/whole_file.h"

#include <windows.h>

#include <cerrno>

#include "platform/dosfile.h"
#include "platform/host/files.h"
#include "platform/host/temp_names.h"
#include "platform/host/win32/wide.h"

namespace pc::host {
namespace {

using win32::errno_from_last_error;
using win32::to_utf8;
using win32::to_wide;

// Temporary files of writers killed mid-write: a name of ours whose process
// no longer runs.
void remove_dead_temps(const std::string& folder) {
    std::wstring pattern;
    if (!to_wide(folder + kTempPrefix + "*", pattern)) return;
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW(pattern.c_str(), &e);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = to_utf8(e.cFileName);
        const unsigned long owner = temp_owner(name.c_str());
        if (owner == 0 || owner == GetCurrentProcessId() || process_runs(owner)) continue;
        if (e.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        std::wstring path;
        if (to_wide(folder + name, path)) DeleteFileW(path.c_str());
    } while (FindNextFileW(h, &e));
    FindClose(h);
}

HANDLE create_temp(const std::string& folder, std::wstring& tmp) {
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        if (!to_wide(folder + temp_name(GetCurrentProcessId(), serial++), tmp)) break;
        HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    errno_from_last_error();
    return INVALID_HANDLE_VALUE;
}

bool write_handle(HANDLE h, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const DWORD want = DWORD(size - done > 0x40000000 ? 0x40000000 : size - done);
        DWORD n = 0;
        if (!WriteFile(h, data + done, want, &n, nullptr) || n == 0) {
            errno_from_last_error();
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

bool write_whole(const std::string& folder, const std::string& target, const void* data, size_t size) {
    std::wstring wtarget;
    if (!to_wide(target, wtarget) || wtarget.empty()) {
        errno = EINVAL;
        return false;
    }
    const DWORD a = GetFileAttributesW(wtarget.c_str());
    // A folder at the name would not be replaced by a file.
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return false;
    }
    // A file the user may not write stays as it is, as "wb" would leave it.
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = EACCES;
        return false;
    }
    remove_dead_temps(folder);

    std::wstring tmp;
    HANDLE h = write_step_allowed(WriteStep::Create) ? create_temp(folder, tmp) : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = write_step_allowed(WriteStep::Write) && write_handle(h, static_cast<const uint8_t*>(data), size);
    ok = ok && write_step_allowed(WriteStep::Flush) && (FlushFileBuffers(h) || (errno_from_last_error(), false));
    ok = CloseHandle(h) && ok;
    // The new file takes the attributes of the one it replaces (hidden,
    // archive); a link at the name is replaced, never written through.
    if (ok && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_REPARSE_POINT))
        SetFileAttributesW(tmp.c_str(), a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM));
    ok = ok && write_step_allowed(WriteStep::Rename) &&
         (MoveFileExW(tmp.c_str(), wtarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
          (errno_from_last_error(), false));
    if (!ok) {
        const int why = errno;
        DeleteFileW(tmp.c_str());
        errno = why;
        return false;
    }
    return true;
}

}  // namespace pc::host
