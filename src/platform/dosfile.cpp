// DOS-style files in the current directory. Names are case-insensitive, as
// on a DOS disk, and never hold a path: a separator, "..", or a control
// character fails like a missing file. An "rb" file is read at every read
// from the file its name holds then, as the DOS program's seek-and-read
// read the disk while the capture tool wrote beside it; a read pass (see
// dosfile.h) reads each file whole once for the many small reads of a redraw.
// The disk itself is the host's (host/files.h).
#include "platform/dosfile.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/host/files.h"

namespace pc {

struct DosFile {
    host::FileHandle fd = host::kNoFile;  // none while a read-only name holds no file
    bool update = false;         // "r+b": opened as for writing, as DOS checks it, and only read
    bool follows = false;        // read-only: reads follow the name to the file it holds
    bool plain_only = false;     // and only to a plain file, never through a link
    std::string name;            // the DOS name it was opened by (for follows)
    std::string real;            // the host name it was last found under
    host::FileStamp stamp;       // the file fd reads, as last found under the name
    // In a pass: the whole file as the pass's first read of it found it.
    uint32_t copy_pass = 0;      // the pass copy belongs to; 0 for none
    bool copy_kept = false;      // false: the file is too large, the pass reads records
    size_t copy_size = 0;        // the bytes the pass's first read found
    std::unique_ptr<uint8_t[]> copy;
    size_t copy_room = 0;
    // Where readers let their files go: the copy's file as its name showed
    // it just before the copy was read, when that look was settled, and
    // when the copy was read.
    bool copy_looked = false;
    host::FileLook copy_look;
    std::string copy_look_name;
    std::chrono::steady_clock::time_point copy_read_at;
    long pos = 0;
};

namespace {

constexpr int kMaxOpen = 32;            // like the DOS file handle table
// A pass reads a file whole, in one read, at its first read of it, so every
// record it gives is of one version of the file; a larger file is read record
// by record in a pass too (each record in one read), as a pass reads few of
// its records.
constexpr uint64_t kPassCopyLimit = uint64_t(4) << 20;
DosFile* open_files[kMaxOpen] = {};
// How long a pass's copy may stand for its file while the file's name shows
// it unchanged, where readers let their files go.
constexpr std::chrono::milliseconds kTrustCopyFor{100};
int pass_depth = 0;
uint32_t pass_serial = 0;  // the current pass while pass_depth > 0

bool slot_of(const DosFile* f, int& slot) {
    if (!f) return false;
    for (int i = 0; i < kMaxOpen; ++i)
        if (open_files[i] == f) {
            slot = i;
            return true;
        }
    return false;
}

bool valid(const DosFile* f) {
    int s;
    return slot_of(f, s);
}

size_t read_fd_at(host::FileHandle fd, uint8_t* buf, size_t size, uint64_t offset) {
    return host::read_at(fd, buf, size, offset);
}

}  // namespace

bool dos_resolve(const char* name, std::string& out) {
    if (!dos_name_allowed(name)) return false;
    if (host::name_taken(name)) {
        out = name;
        return true;
    }
    return host::find_any_case(name, out);
}

namespace {
bool resolve(const char* name, std::string& out) { return dos_resolve(name, out); }
}  // namespace

bool dos_name_allowed(const char* name) {
    if (!name || !*name) return false;
    if (std::strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return std::strcmp(name, ".") != 0;
}

bool dos_resolve(const char* name, char* out, size_t out_size) {
    std::string real;
    if (!out || out_size == 0 || !resolve(name, real) || real.size() >= out_size) return false;
    std::memcpy(out, real.c_str(), real.size() + 1);
    return true;
}

bool dos_exists(const char* name) {
    std::string real;
    return resolve(name, real);
}

namespace {

// Makes a read-only file's fd the file its name holds now, opening it anew
// when the name was given to another file (a new one renamed into place) or
// came back after a removal; size gets its size. False, with the file closed,
// while the name holds none.
bool follow(DosFile* f, uint64_t& size) {
    // A file that still has a name and has not changed since it was last
    // found under ours is still ours: a rename or removal changes its
    // change time or takes its last name, so the name is looked at only then.
    if (f->fd != host::kNoFile && host::unchanged_since(f->fd, f->stamp, size)) return true;
    if (f->fd != host::kNoFile && host::still_named(f->fd, f->real, f->plain_only, f->stamp, size)) return true;
    if (f->fd != host::kNoFile) host::close_file(f->fd);
    f->fd = host::kNoFile;
    std::string real;
    if (!resolve(f->name.c_str(), real)) return false;
    host::FileStamp stamp;
    const host::FileHandle fd = host::open_plain(real, host::OpenMode::Read, f->plain_only, stamp);
    if (fd == host::kNoFile || !host::file_size(fd, size)) {
        if (fd != host::kNoFile) host::close_file(fd);
        return false;
    }
    f->fd = fd;
    f->real = real;
    f->stamp = stamp;
    return true;
}

// Bytes of the pass's copy from pos on.
size_t read_copy(DosFile* f, uint8_t* buf, size_t want) {
    const size_t at = static_cast<size_t>(f->pos);
    if (at >= f->copy_size) return 0;
    const size_t n = std::min(want, f->copy_size - at);
    std::memcpy(buf, f->copy.get() + at, n);
    return n;
}

// Where the host's open file would stand in the way of a writer renaming a
// new file over its name or removing it (Windows), a reader lets its file go
// after each read, and after each pass; the next read finds the name anew.
void let_go(DosFile* f) {
    if (host::kReadersKeepFilesOpen || f->fd == host::kNoFile) return;
    host::close_file(f->fd);
    f->fd = host::kNoFile;
}

// A read of a read-only file: the bytes its name holds now, or, in a pass,
// those it held at the pass's first read of it.
size_t read_followed(DosFile* f, uint8_t* buf, size_t want) {
    const uint64_t pos = static_cast<uint64_t>(f->pos);
    uint64_t size = 0;
    if (pass_depth == 0) {
        const size_t got = follow(f, size) ? read_fd_at(f->fd, buf, want, pos) : 0;
        let_go(f);
        return got;
    }
    if (f->copy_pass != pass_serial) {
        f->copy_pass = pass_serial;
        // Opening a file anew costs more than the whole redraw where readers
        // let their files go (Windows, most of all under Wine), so the last
        // pass's copy is read again while the name's look is the one taken
        // just before that copy. Not for long: a disk may leave a file's
        // times as they were while its writer keeps it open (Windows sets
        // them for certain only when the writer closes it), so a copy is
        // trusted for a tenth of a second at most.
        host::FileLook look;
        bool looked = false;
        std::chrono::steady_clock::time_point now{};
        if constexpr (!host::kReadersKeepFilesOpen) {
            now = std::chrono::steady_clock::now();
            looked = host::look_at(f->real, look) && look.settled;
            if (looked && f->copy_looked && f->copy_look_name == f->real && look.same_as(f->copy_look) &&
                now - f->copy_read_at < kTrustCopyFor)
                return read_copy(f, buf, want);
            f->copy_look_name = f->real;
        }
        const bool found = follow(f, size);
        f->copy_kept = !found || size <= kPassCopyLimit;
        const size_t want_all = found && f->copy_kept ? static_cast<size_t>(size) : 0;
        if (f->copy_room < want_all) {
            f->copy.reset(new uint8_t[want_all]);
            f->copy_room = want_all;
        }
        // One read of the whole file: a record written in place meanwhile is
        // either all old or all new, never half of each (blocks read at their
        // first touch could straddle a record and mix two versions).
        f->copy_size = want_all ? read_fd_at(f->fd, f->copy.get(), want_all, 0) : 0;
        if constexpr (!host::kReadersKeepFilesOpen) {
            f->copy_looked = looked && found && f->copy_kept && f->real == f->copy_look_name;
            f->copy_look = look;
            f->copy_read_at = now;
        }
    }
    if (f->copy_kept) return read_copy(f, buf, want);
    return f->fd != host::kNoFile ? read_fd_at(f->fd, buf, want, pos) : 0;
}

DosFile* open_file(const char* name, const char* mode, bool plain_only) {
    errno = EINVAL;
    if (!mode || !dos_name_allowed(name)) return nullptr;
    std::string m(mode);
    host::OpenMode how;
    DosFile f;
    // No mode writes: every file goes whole through dos_write_whole, never
    // in place.
    if (m == "rb" || m == "r") {
        how = host::OpenMode::Read;
    } else if (m == "r+b" || m == "rb+" || m == "r+") {
        how = host::OpenMode::ReadWrite;
        f.update = true;
    } else {
        return nullptr;
    }

    int slot = -1;
    for (int i = 0; i < kMaxOpen && slot < 0; ++i)
        if (!open_files[i]) slot = i;
    if (slot < 0) {
        errno = EMFILE;  // too many open files
        return nullptr;
    }

    std::string real;
    if (!resolve(name, real)) {
        errno = ENOENT;
        return nullptr;
    }
    host::FileStamp stamp;
    const host::FileHandle fd = host::open_plain(real, how, plain_only, stamp);
    if (fd == host::kNoFile) return nullptr;
    f.fd = fd;
    if (!f.update) {
        f.follows = true;
        f.plain_only = plain_only;
        f.name = name;
        f.real = real;
        f.stamp = stamp;
        let_go(&f);
    }
    DosFile* p = new DosFile(std::move(f));
    open_files[slot] = p;
    return p;
}

}  // namespace

DosFile* dos_fopen(const char* name, const char* mode) { return open_file(name, mode, false); }

dos_read_pass::dos_read_pass() {
    if (pass_depth++ > 0) return;
    if (++pass_serial == 0) pass_serial = 1;
}

dos_read_pass::~dos_read_pass() {
    if (--pass_depth > 0) return;
    for (DosFile* f : open_files)
        if (f) {
            f->copy_pass = 0;
            if (f->follows) let_go(f);
        }
}

DosFile* dos_fopen_plain(const char* name, const char* mode) { return open_file(name, mode, true); }

size_t dos_fread(void* buf, size_t size, size_t count, DosFile* f) {
    if (!valid(f) || !buf || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    size_t want = size * count;
    size_t got = 0;
    if (f->follows) {
        got = read_followed(f, static_cast<uint8_t*>(buf), want);
    } else if (f->fd != host::kNoFile) {
        got = read_fd_at(f->fd, static_cast<uint8_t*>(buf), want, static_cast<uint64_t>(f->pos));
    }
    f->pos += static_cast<long>(got);
    return got / size;
}

int dos_fseek(DosFile* f, long offset, int whence) {
    if (!valid(f)) return -1;
    long base;
    switch (whence) {
    case 0: base = 0; break;
    case 1: base = f->pos; break;
    case 2:
        if (f->follows) {
            uint64_t size = 0;
            base = follow(f, size) ? static_cast<long>(size) : 0;
            if (pass_depth == 0) let_go(f);
        } else {
            uint64_t size = 0;
            if (!host::file_size(f->fd, size)) return -1;
            base = static_cast<long>(size);
        }
        break;
    default: return -1;
    }
    long target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    f->pos = target;
    return 0;
}

long dos_ftell(DosFile* f) { return valid(f) ? f->pos : -1L; }

int dos_fclose(DosFile* f) {
    int slot;
    if (!slot_of(f, slot)) return -1;
    int rc = 0;
    if (f->fd != host::kNoFile && host::close_file(f->fd) != 0) rc = -1;
    delete f;
    open_files[slot] = nullptr;
    return rc;
}

int dos_fcloseall() {
    int n = 0;
    for (DosFile*& f : open_files) {
        if (!f) continue;
        if (f->fd != host::kNoFile) host::close_file(f->fd);
        delete f;
        f = nullptr;
        ++n;
    }
    return n;
}

int dos_remove(const char* name) {
    std::string real;
    if (!resolve(name, real)) return -1;
    if (!host::name_taken(real) || host::is_folder(real)) return -1;
    if (!write_step_allowed(WriteStep::Remove)) return -1;
    return host::remove_file(real);
}

namespace {

// The one table of what went wrong with a file, for writing and for reading.
struct ErrorText {
    int err;
    const char* writing;
    const char* reading;  // nullptr: as writing
};
constexpr ErrorText kErrorTexts[] = {
    {ENOSPC, "disk full", nullptr},
#ifdef EDQUOT
    {EDQUOT, "disk full", nullptr},
#endif
    {EROFS, "the disk is read-only", nullptr},
    {EACCES, "not allowed to write", "not allowed to read"},
    {EPERM, "not allowed to write", "not allowed to read"},
    {EISDIR, "a folder has its name", "it is a folder"},
    {ELOOP, "it is a link", nullptr},
    {ENXIO, "printer not ready", nullptr},
    {EPIPE, "printer not ready", nullptr},  // a FIFO whose reader went away
    {EINVAL, "not a plain file", nullptr},
    {ENOENT, "no such file", nullptr},
    {EFBIG, "too large", nullptr},
    {EIO, "the disk refused it", "the disk could not read it"},
};

const char* error_text(int err, bool reading) {
    for (const ErrorText& t : kErrorTexts)
        if (t.err == err) return reading && t.reading ? t.reading : t.writing;
    return reading ? "the disk could not read it" : "the disk refused it";
}

}  // namespace

const char* dos_error_text(int err) { return error_text(err, false); }
const char* dos_read_error_text(int err) { return error_text(err, true); }

int dos_replace(const char* from, const char* to) {
    std::string real_from, real_to;
    errno = ENOENT;
    if (!resolve(from, real_from) || !dos_name_allowed(to)) return -1;
    if (!resolve(to, real_to)) real_to = to;
    if (!host::name_taken(real_from) || host::is_folder(real_from)) return -1;
    if (host::is_folder(real_to)) {
        errno = EISDIR;
        return -1;
    }
    if (!write_step_allowed(WriteStep::Move)) return -1;
    if (host::rename_file(real_from, real_to) != 0) return -1;
    host::flush_folder("");
    return 0;
}

int dos_rename(const char* from, const char* to) {
    std::string real_from, real_to;
    if (!resolve(from, real_from) || !dos_name_allowed(to)) return -1;
    // As on DOS, renaming onto an existing file fails instead of replacing it;
    // a change of case alone is allowed.
    if (resolve(to, real_to) && real_to != real_from) return -1;
    if (!host::name_taken(real_from) || host::is_folder(real_from)) return -1;
    return host::rename_file(real_from, to) == 0 ? 0 : -1;
}

}  // namespace pc
