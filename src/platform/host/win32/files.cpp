// Files on Windows: names as UTF-16 paths, reads at an offset with
// ReadFile, and the "still the same file?" check by the volume, the file's
// index there and its change time. Files are opened sharing reading,
// writing and deletion, so the capture tool beside us can still write,
// rename and remove them.
#include "platform/host/files.h"

#include <windows.h>
#include <winternl.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "platform/host/win32/wide.h"

namespace pc::host {
namespace {

using win32::errno_from_last_error;
using win32::to_utf8;
using win32::to_wide;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handle_of(FileHandle f) { return reinterpret_cast<HANDLE>(f); }

// A name Windows cannot hold (a wildcard would match others in a search).
bool holds_wildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool ascii_equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int64_t ticks(const LARGE_INTEGER& t) { return t.QuadPart; }

bool info_of(HANDLE h, BY_HANDLE_FILE_INFORMATION& info, FILE_BASIC_INFO& basic) {
    return GetFileInformationByHandle(h, &info) &&
           GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
}

void stamp_of(const BY_HANDLE_FILE_INFORMATION& info, const FILE_BASIC_INFO& basic, FileStamp& stamp) {
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // The change time moves with a rename as well as a write.
    stamp.changed = ticks(basic.ChangeTime);
}

uint64_t size_of(const BY_HANDLE_FILE_INFORMATION& info) {
    return (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

DWORD attributes(const std::string& path) {
    std::wstring w;
    if (!to_wide(path, w) || w.empty()) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(w.c_str());
}

}  // namespace

// Windows finds a name in any case; the file layer asks for this exact one.
bool name_taken(const std::string& path) {
    if (holds_wildcard(path)) return false;
    std::wstring w;
    if (!to_wide(path, w) || w.empty()) return false;
    if (path.find_first_of("/\\") != std::string::npos) return GetFileAttributesW(w.c_str()) != INVALID_FILE_ATTRIBUTES;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(w.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return to_utf8(found.cFileName) == path;
}

bool is_folder(const std::string& path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> names_beginning(const std::string& prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW(L"*", &e);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string there = to_utf8(e.cFileName);
        if (there.size() >= prefix.size() && ascii_equal_ignoring_case(there.substr(0, prefix.size()), prefix))
            names.push_back(there);
    } while (FindNextFileW(h, &e));
    FindClose(h);
    return names;
}

unsigned long process_id() { return GetCurrentProcessId(); }

bool process_runs(unsigned long pid) {
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!p) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(p, &code) && code == STILL_ACTIVE;
    CloseHandle(p);
    return runs;
}

// Windows has the read-only attribute for bits; a file that has it is not
// replaced at all (it refuses to be opened for writing), so there is none
// to give.
void copy_permissions(const std::string&, const std::string&) {}

bool find_any_case(const char* name, std::string& out) {
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW(L"*", &e);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        const std::string there = to_utf8(e.cFileName);
        if (!ascii_equal_ignoring_case(there, name)) continue;
        if (!found || std::strcmp(there.c_str(), out.c_str()) < 0) out = there;
        found = true;
    } while (FindNextFileW(h, &e));
    FindClose(h);
    return found;
}

FileHandle open_plain(const std::string& path, OpenMode mode, bool no_link, FileStamp& stamp) {
    std::wstring w;
    if (holds_wildcard(path) || !to_wide(path, w) || w.empty()) {
        errno = ENOENT;
        return kNoFile;
    }
    DWORD access = GENERIC_READ, create = OPEN_EXISTING;
    switch (mode) {
    case OpenMode::Read: break;
    case OpenMode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (no_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE h = CreateFileW(w.c_str(), access, kShareAll, nullptr, create, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno_from_last_error();
        // Windows refuses to open a folder as a file: say what it is.
        const DWORD a = GetFileAttributesW(w.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) errno = EISDIR;
        return kNoFile;
    }
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    int why = 0;
    if (GetFileType(h) != FILE_TYPE_DISK) why = EINVAL;  // a device: CON, NUL, a pipe
    else if (!info_of(h, info, basic)) why = EIO;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) why = EISDIR;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) why = no_link ? ELOOP : EINVAL;
    if (why != 0) {
        CloseHandle(h);
        errno = why;
        return kNoFile;
    }
    stamp_of(info, basic, stamp);
    return reinterpret_cast<FileHandle>(h);
}

int close_file(FileHandle f) { return CloseHandle(handle_of(f)) ? 0 : -1; }

size_t read_at(FileHandle f, uint8_t* buf, size_t size, uint64_t offset) {
    size_t got = 0;
    // The file's own position, not an OVERLAPPED offset: a read given one
    // asks for a completion notice, under Wine a call to its server on every
    // read, which a redraw makes many of.
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(handle_of(f), at, nullptr, FILE_BEGIN)) return 0;
    while (got < size) {
        const DWORD want = DWORD(size - got > 0x40000000 ? 0x40000000 : size - got);
        DWORD n = 0;
        if (!ReadFile(handle_of(f), buf + got, want, &n, nullptr) || n == 0) break;
        got += n;
    }
    return got;
}

bool file_size(FileHandle f, uint64_t& size) {
    LARGE_INTEGER n;
    if (!GetFileSizeEx(handle_of(f), &n)) return false;
    size = uint64_t(n.QuadPart);
    return true;
}

bool unchanged_since(FileHandle f, const FileStamp& stamp, uint64_t& size) {
    FILE_STANDARD_INFO standard;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle_of(f), FileStandardInfo, &standard, sizeof standard) ||
        !GetFileInformationByHandleEx(handle_of(f), FileBasicInfo, &basic, sizeof basic))
        return false;
    // A file renamed over or removed is left with no name, or one that goes
    // when the last handle closes.
    if (standard.NumberOfLinks == 0 || standard.DeletePending || ticks(basic.ChangeTime) != stamp.changed)
        return false;
    size = uint64_t(standard.EndOfFile.QuadPart);
    return true;
}

bool still_named(FileHandle, const std::string& path, bool no_link, FileStamp& stamp, uint64_t& size) {
    std::wstring w;
    if (!to_wide(path, w) || w.empty()) return false;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (no_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE h = CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    const bool got = info_of(h, info, basic);
    CloseHandle(h);
    FileStamp now;
    if (!got) return false;
    stamp_of(info, basic, now);
    if (now.volume != stamp.volume || now.index != stamp.index) return false;
    stamp.changed = now.changed;
    size = size_of(info);
    return true;
}

namespace {

// What NtQueryFullAttributesFile gives: a name's times and size from the
// file itself (not a folder listing's copy), without opening a handle,
// which under Wine is also no call to its server.
struct NetworkOpenInfo {
    LARGE_INTEGER created, accessed, written, changed, allocated, size;
    ULONG attributes;
};
using QueryFullAttributes = NTSTATUS(NTAPI*)(POBJECT_ATTRIBUTES, NetworkOpenInfo*);

QueryFullAttributes query_full_attributes() {
    static const QueryFullAttributes q = reinterpret_cast<QueryFullAttributes>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryFullAttributesFile")));
    return q;
}

// The NT name of a path: "\??\C:\...", "\??\UNC\server\share\...".
bool nt_path(const std::wstring& path, std::wstring& out) {
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return false;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) return false;
    full.resize(got);
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0)
        out = L"\\??\\" + full.substr(4);
    else if (full.compare(0, 2, L"\\\\") == 0)
        out = L"\\??\\UNC\\" + full.substr(2);
    else
        out = L"\\??\\" + full;
    return out.size() * sizeof(wchar_t) < 0xFFFF;
}

// A write or rename gets a time of the clock as it stood then, up to a tick
// of it late (Windows: 15.6 ms, Linux under Wine: 4 ms); past this a look
// cannot be taken again before a later write shows in it.
constexpr int64_t kSettledTicks = 100 * 10000;  // 100 ms in 100 ns units
// A disk that keeps times in whole seconds (FAT: two) gives writes for that
// long the same time; a time of a whole second is taken to be one of those.
constexpr int64_t kSecond = 10000000;
constexpr int64_t kCoarseTicks = 2 * kSecond;

}  // namespace

bool look_settled(int64_t written, int64_t changed, int64_t now) {
    const int64_t last = written > changed ? written : changed;
    const bool coarse = (written != 0 && written % kSecond == 0) || (changed != 0 && changed % kSecond == 0);
    return now - last >= kSettledTicks + (coarse ? kCoarseTicks : 0);
}

bool look_at(const std::string& path, FileLook& look) {
    const QueryFullAttributes query = query_full_attributes();
    std::wstring w, nt;
    if (!query || holds_wildcard(path) || !to_wide(path, w) || w.empty() || !nt_path(w, nt)) return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    UNICODE_STRING name;
    name.Buffer = nt.data();
    name.Length = name.MaximumLength = USHORT(nt.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES oa;
    InitializeObjectAttributes(&oa, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    NetworkOpenInfo info;
    if (query(&oa, &info) < 0) return false;
    if (info.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) return false;
    look.size = uint64_t(info.size.QuadPart);
    look.written = ticks(info.written);
    look.changed = ticks(info.changed);
    look.settled = look_settled(look.written, look.changed, int64_t((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime));
    return true;
}

int remove_file(const std::string& path) {
    std::wstring w;
    if (!to_wide(path, w) || w.empty()) return -1;
    if (DeleteFileW(w.c_str())) return 0;
    errno_from_last_error();
    return -1;
}

int rename_file(const std::string& from, const std::string& to) {
    std::wstring wf, wt;
    if (!to_wide(from, wf) || !to_wide(to, wt) || wf.empty() || wt.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (MoveFileExW(wf.c_str(), wt.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    errno_from_last_error();
    return -1;
}

// MOVEFILE_WRITE_THROUGH has made the rename last already.
void flush_folder(const std::string&) {}

int open_output(const std::string& path, bool append, Output kind) {
    std::wstring w;
    if (holds_wildcard(path) || !to_wide(path, w) || w.empty()) {
        errno = ENOENT;
        return -1;
    }
    // A device (LPT1) takes plain writes; a file opened to append gets every
    // write at its end, wherever another writer has left the end meanwhile.
    const DWORD access = append && kind != Output::Anything ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (kind == Output::OwnFile ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE h = CreateFileW(w.c_str(), access, kShareAll, nullptr, OPEN_ALWAYS, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno_from_last_error();
        return -1;
    }
    int why = 0;
    if (kind != Output::Anything) {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            why = EINVAL;
        else if (kind == Output::OwnFile &&
                 ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || info.nNumberOfLinks > 1))
            why = ELOOP;  // a hard link is a link too: the file's other name may be anywhere
        else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            why = EINVAL;
    }
    if (why == 0 && !append && GetFileType(h) == FILE_TYPE_DISK && !SetEndOfFile(h)) why = errno_from_last_error();
    if (why != 0) {
        CloseHandle(h);
        errno = why;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), append ? _O_APPEND : 0);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

bool enter_folder(const std::string& path) {
    std::wstring w;
    if (!to_wide(path, w) || w.empty()) {
        errno = ENOENT;
        return false;
    }
    if (SetCurrentDirectoryW(w.c_str())) return true;
    errno_from_last_error();
    return false;
}

}  // namespace pc::host
