// Files on the host, a host service: what the DOS file layer (dosfile.cpp)
// asks of the real disk. Names are host names in the current folder or host
// paths; the DOS rules (case, no paths, read passes) stay in the file layer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::host {

// An open file: a descriptor on POSIX, a handle on Windows.
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

// What tells the file a handle reads from another one that took its name:
// the disk and the file's number there, and when it last changed (its
// status, in the host's own units: a rename changes it too).
struct FileStamp {
    uint64_t volume = 0, index = 0;
    int64_t changed = 0;
};

enum class OpenMode { Read, ReadWrite };

// Whether a reader may keep a file open between reads: on Windows an open
// file keeps its name from a writer renaming a new file over it or removing
// it, so there the file layer closes it after each read.
#ifdef _WIN32
constexpr bool kReadersKeepFilesOpen = false;
#else
constexpr bool kReadersKeepFilesOpen = true;
#endif

// What a name shows of the plain file it holds, without opening it: its
// size, when it was last written and when last changed (a file renamed
// over the name has a change time of that rename). settled: both times lie
// far enough back that a write or rename after the look gives another
// look, as long as the disk sets the times at each write. Where readers
// let their files go (Windows), a reader keeps its last pass's copy of a
// file for a short while when the name's look stays the same and settled,
// instead of opening the file anew.
struct FileLook {
    uint64_t size = 0;
    int64_t written = 0, changed = 0;
    bool settled = false;
    bool same_as(const FileLook& o) const { return size == o.size && written == o.written && changed == o.changed; }
};
// False where the name holds no plain file (or the host has no such look).
bool look_at(const std::string& path, FileLook& look);
#ifdef _WIN32
// The settled rule for times in 100 ns units of the system clock, now
// being when the look was taken.
bool look_settled(int64_t written, int64_t changed, int64_t now);
#endif

// Whether anything (file, folder, link) has the name, links not followed.
bool name_taken(const std::string& path);
// Whether the name is a folder (links not followed).
bool is_folder(const std::string& path);
// The first name (in byte order) in the current folder that equals name
// ignoring ASCII case.
bool find_any_case(const char* name, std::string& out);

// Opens path only when it is a plain file (with no_link, not through a
// link either); a folder, device or pipe fails as a missing file would.
// stamp gets the file's stamp.
FileHandle open_plain(const std::string& path, OpenMode mode, bool no_link, FileStamp& stamp);
int close_file(FileHandle f);  // 0 on success

// Up to size bytes at offset; fewer where the file ends.
size_t read_at(FileHandle f, uint8_t* buf, size_t size, uint64_t offset);
bool file_size(FileHandle f, uint64_t& size);

// True, with its size, when the open file still has a name and has not
// changed since stamp: a rename or removal changes it, so only then need a
// reader look at the name again.
bool unchanged_since(FileHandle f, const FileStamp& stamp, uint64_t& size);
// True, with its size and stamp brought up to date, when path (a link
// followed unless no_link) is the file f has open.
bool still_named(FileHandle f, const std::string& path, bool no_link, FileStamp& stamp, uint64_t& size);

// The names in the current folder that begin with prefix, ASCII case ignored.
std::vector<std::string> names_beginning(const std::string& prefix);
// This process's id, and whether a process of that id runs (true where the
// host cannot tell).
unsigned long process_id();
bool process_runs(unsigned long pid);
// Gives to the permission bits that from has, where the host has such bits.
void copy_permissions(const std::string& from, const std::string& to);

// Removes a file; 0 on success.
int remove_file(const std::string& path);
// Renames from to to, replacing what to names; 0 on success, else -1 with
// errno set.
int rename_file(const std::string& from, const std::string& to);
// Makes a finished rename in folder ("" or ending in '/') last.
void flush_folder(const std::string& folder);

// What an output file may be: a plain file (links followed); a plain file
// with no other name (a link or hard link fails with ELOOP); or anything
// that opens, such as a FIFO or a device (LPT1). A plain file that is not
// one fails with EINVAL.
enum class Output { File, OwnFile, Anything };
// Opens path to write to, at its end (append) or emptied, as a C runtime
// descriptor (for write and close), never waiting: a FIFO without a
// reader fails with ENXIO. -1 with errno when it does not open.
int open_output(const std::string& path, bool append, Output kind);

// Makes path the current folder; false with errno when it cannot.
bool enter_folder(const std::string& path);

}  // namespace pc::host
