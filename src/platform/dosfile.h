// DOS-style files in the current directory. Names are case-insensitive: when
// the exact name does not exist, a file whose name differs only in case is
// used. A name holding a path separator or ".." fails like a missing file.
// A file opened "rb" reads, at each read, what the file its name holds has
// on disk then: records written in place or appended since show, a file
// renamed into place under the name is read from the next read on, and one
// cut short or removed reads short. Every file the programs write goes
// through dos_write_whole, never half-written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

struct DosFile;

// "rb", or "r+b": opened for update, so it fails where DOS would refuse to
// write the file, but only read. There is no mode that writes: every file is
// written whole by dos_write_whole.
DosFile* dos_fopen(const char* name, const char* mode);
size_t dos_fread(void* buf, size_t size, size_t count, DosFile* f);
int dos_fseek(DosFile* f, long offset, int whence);  // 0 on success
long dos_ftell(DosFile* f);
int dos_fclose(DosFile* f);
int dos_fcloseall();                                  // number closed
int dos_remove(const char* name);                     // 0 on success
int dos_rename(const char* from, const char* to);     // 0 on success

// Opens a file (for reading, "rb", unless mode says otherwise) only when it
// is a plain file itself: a link, folder or device at the name fails like a
// missing file (also when one takes the name later). A failed open of either
// leaves errno saying why: ENOENT, ELOOP (a link), EISDIR, EINVAL (a FIFO or
// device), or the host's own.
DosFile* dos_fopen_plain(const char* name, const char* mode = "rb");

// While one lives, an "rb" file is read whole, in one read, at its first read
// in the pass and later reads come from that copy, so a pass of many small
// reads (a redraw, the start-up scans) costs one read of each file and sees
// each as it was at the pass's first read of it: every record is of one
// version. A file over 4 MiB is read a record at a time, each in one read.
// They nest; the copies go with the outermost.
class dos_read_pass {
public:
    dos_read_pass();
    ~dos_read_pass();
    dos_read_pass(const dos_read_pass&) = delete;
    dos_read_pass& operator=(const dos_read_pass&) = delete;
};

// Writes size bytes of data as the whole content of name. They go to a new
// file in the folder, are flushed to disk and renamed over the name, so any
// failure or crash leaves the old file or the new one, never a mix. An
// existing file whose name differs in case keeps its name and its permission
// bits; a link at the name is replaced, never written through. A file the user
// may not write is refused, as opening it "wb" would be. Temporary files left
// in the folder by writers that no longer run are removed. False when the new
// content is not in place (the old file, if any, is then untouched), with
// errno saying why.
bool dos_write_whole(const char* name, const void* data, size_t size);

// The same for a host path outside the DOS names, such as a screenshot in a
// folder of its own: the new file is made in the path's folder.
bool write_whole_path(const char* path, const void* data, size_t size);

// Renames from to to, replacing the file at to (under the name it has, in
// whatever case); unlike dos_rename, which refuses an existing target as DOS
// did. 0 on success, else -1 with errno set.
int dos_replace(const char* from, const char* to);

// An advisory lock on the current folder, waiting up to wait_ms of real time
// for another program to let it go. Held until dos_unlock_folder. Busy only
// when another program holds it; Unlockable where the folder cannot be
// locked at all (a network disk without locks, a folder the user may not
// read), and the caller goes on without it.
enum class FolderLock { Held, Busy, Unlockable };
FolderLock dos_lock_folder(unsigned wait_ms);
void dos_unlock_folder();
// Tests: the lock fails with that errno as the system's would (ENOLCK for a
// network disk); 0 for the system's own answer.
void dos_set_lock_fault(int err);

// Tests: called before each step of dos_write_whole and write_whole_path, and
// before dos_remove (Remove) and dos_replace (Move) change anything; false
// makes the step fail as a full disk or a refused rename would. nullptr
// removes the hook.
enum class WriteStep { Create, Write, Flush, Rename, Remove, Move };
using WriteHook = bool (*)(WriteStep step);
void dos_set_write_hook(WriteHook hook);
// Whether the hook lets the step go on; when not, errno is set as the disk
// or the folder would set it. The file layer and the host's writer ask it.
bool write_step_allowed(WriteStep step);

// A few words for the errno of a failed file operation ("disk full"), as a
// one-line message tells it; the second for a file that was to be read
// ("no such file", "it is a link", "not allowed to read").
const char* dos_error_text(int err);
const char* dos_read_error_text(int err);

// A name the file layer accepts: no separator, no "..", no control character.
bool dos_name_allowed(const char* name);
// The existing file's real name for a DOS name (case-insensitive), or empty.
// Used by the command interpreter for "> target".
bool dos_resolve(const char* name, char* out, size_t out_size);
bool dos_resolve(const char* name, std::string& out);
// Whether a file of that DOS name (in any case) is there.
bool dos_exists(const char* name);

}  // namespace pc
