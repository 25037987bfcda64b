// DOS-style files in the current directory. Names are case-insensitive, as
// on a DOS disk, and never hold a path: a separator, "..", or a control
// character fails like a missing file. An "rb" file is read at every read
// from the file its name holds then, as the DOS program's seek-and-read
// read the disk while the capture tool wrote beside it; a read pass (see
// dosfile.h) reads each file whole once for the many small reads of a redraw.
#include "platform/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace pc {

struct DosFile {
    int fd = -1;                 // -1 while a read-only name holds no file
    bool readable = false, writable = false, append = false;
    bool follows = false;        // read-only: reads follow the name to the file it holds
    bool plain_only = false;     // and only to a plain file, never through a link
    std::string name;            // the DOS name it was opened by (for follows)
    std::string real;            // the host name it was last found under
    dev_t dev = 0;               // the file fd reads
    ino_t ino = 0;
    struct timespec ctime = {};  // its change time when it was last found under the name
    // In a pass: the whole file as the pass's first read of it found it.
    uint32_t copy_pass = 0;      // the pass copy belongs to; 0 for none
    bool copy_kept = false;      // false: the file is too large, the pass reads records
    size_t copy_size = 0;        // the bytes the pass's first read found
    std::unique_ptr<uint8_t[]> copy;
    size_t copy_room = 0;
    long pos = 0;
};

namespace {

constexpr int kMaxOpen = 32;            // like the DOS file handle table
// A pass reads a file whole, in one read, at its first read of it, so every
// record it gives is of one version of the file; a larger file is read record
// by record in a pass too (each record in one read), as a pass reads few of
// its records.
constexpr off_t kPassCopyLimit = 4L << 20;
DosFile* open_files[kMaxOpen] = {};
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

bool exists_exact(const char* name) {
    struct stat st;
    return ::lstat(name, &st) == 0;
}

// The real name for name: itself when it exists, else the first (in byte
// order, so the choice is stable) entry that matches it ignoring case.
bool resolve(const char* name, std::string& out) {
    if (!dos_name_allowed(name)) return false;
    if (exists_exact(name)) {
        out = name;
        return true;
    }
    DIR* d = ::opendir(".");
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0) continue;
        if (!found || std::strcmp(e->d_name, out.c_str()) < 0) out = e->d_name;
        found = true;
    }
    ::closedir(d);
    return found;
}

// Reads up to size bytes at offset; fewer where the file ends.
size_t read_fd_at(int fd, uint8_t* buf, size_t size, off_t offset) {
    size_t got = 0;
    while (got < size) {
        ssize_t r = ::pread(fd, buf + got, size - got, offset + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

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

// Opens real with flags when it is a plain file; st gets its status. A
// directory, fifo or device would not act like a file, and O_NONBLOCK keeps
// the open of a fifo from waiting for a writer.
int open_regular(const std::string& real, int flags, struct stat& st) {
    int fd = ::open(real.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const int why = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = why;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Makes a read-only file's fd the file its name holds now, opening it anew
// when the name was given to another file (a new one renamed into place) or
// came back after a removal; size gets its size. False, with the file closed,
// while the name holds none.
bool follow(DosFile* f, off_t& size) {
    struct stat st;
    // A file that still has a name and has not changed since it was last
    // found under ours is still ours: a rename or removal changes its
    // change time or takes its last name, so the name is looked at only then.
    if (f->fd >= 0 && ::fstat(f->fd, &st) == 0 && st.st_nlink > 0 && same_time(st.st_ctim, f->ctime)) {
        size = st.st_size;
        return true;
    }
    const int r = f->plain_only ? ::lstat(f->real.c_str(), &st) : ::stat(f->real.c_str(), &st);
    if (r == 0 && f->fd >= 0 && st.st_dev == f->dev && st.st_ino == f->ino) {
        f->ctime = st.st_ctim;
        size = st.st_size;
        return true;
    }
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
    std::string real;
    if (!resolve(f->name.c_str(), real)) return false;
    const int fd = open_regular(real, O_RDONLY | (f->plain_only ? O_NOFOLLOW : 0), st);
    if (fd < 0) return false;
    f->fd = fd;
    f->real = real;
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    f->ctime = st.st_ctim;
    size = st.st_size;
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

// A read of a read-only file: the bytes its name holds now, or, in a pass,
// those it held at the pass's first read of it.
size_t read_followed(DosFile* f, uint8_t* buf, size_t want) {
    const off_t pos = static_cast<off_t>(f->pos);
    off_t size = 0;
    if (pass_depth == 0) return follow(f, size) ? read_fd_at(f->fd, buf, want, pos) : 0;
    if (f->copy_pass != pass_serial) {
        f->copy_pass = pass_serial;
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
    }
    if (f->copy_kept) return read_copy(f, buf, want);
    return f->fd >= 0 ? read_fd_at(f->fd, buf, want, pos) : 0;
}

DosFile* open_file(const char* name, const char* mode, bool plain_only) {
    errno = EINVAL;
    if (!mode || !dos_name_allowed(name)) return nullptr;
    std::string m(mode);
    int flags;
    DosFile f;
    bool create = false;
    if (m == "rb" || m == "r") {
        flags = O_RDONLY;
        f.readable = true;
    } else if (m == "r+b" || m == "rb+" || m == "r+") {
        flags = O_RDWR;
        f.readable = f.writable = true;
    } else if (m == "wb" || m == "w") {
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        f.writable = true;
        create = true;
    } else if (m == "ab" || m == "a") {
        flags = O_WRONLY | O_CREAT | O_APPEND;
        f.writable = f.append = true;
        create = true;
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
        if (!create) return nullptr;
        real = name;  // a new file gets the name as given
    }
    struct stat st;
    int fd = open_regular(real, flags | (plain_only ? O_NOFOLLOW : 0), st);
    if (fd < 0) return nullptr;
    f.fd = fd;
    if (f.readable && !f.writable) {
        f.follows = true;
        f.plain_only = plain_only;
        f.name = name;
        f.real = real;
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.ctime = st.st_ctim;
    }
    DosFile* p = new DosFile(std::move(f));
    open_files[slot] = p;
    return p;
}

WriteHook write_hook = nullptr;

// A step the test hook refuses fails as the disk or the folder would.
bool step_allowed(WriteStep step) {
    if (write_hook == nullptr || write_hook(step)) return true;
    errno = step == WriteStep::Create || step == WriteStep::Write || step == WriteStep::Flush ? ENOSPC : EACCES;
    return false;
}

constexpr char kTempPrefix[] = "~nvk";  // then the writer's process id, '.', a serial

// The process id in a temporary file's name, or 0 for any other name.
pid_t temp_owner(const char* name) {
    if (std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) != 0) return 0;
    const char* p = name + sizeof kTempPrefix - 1;
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '.') return 0;
    const char* serial = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    return p - serial == 3 && *p == '\0' && pid > 0 ? pid_t(pid) : 0;
}

// Temporary files of writers killed mid-write: a name of ours whose process
// no longer runs.
void remove_dead_temps(const std::string& folder) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const pid_t owner = temp_owner(e->d_name);
        if (owner == 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(d);
}

// A fresh name in the folder for the new content; O_EXCL makes it ours.
// A new file in folder ("" for the current one) whose name no other file has.
int create_temp(const std::string& folder, std::string& tmp) {
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s%05u.%03u", kTempPrefix, unsigned(::getpid()), serial++ % 1000u);
        const std::string path = folder + buf;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            tmp = path;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool write_fd(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// Makes a finished rename last: the folder's entry is flushed too.
void flush_folder(const std::string& folder) {
    int d = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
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
        if (f) f->copy_pass = 0;
}

DosFile* dos_fopen_plain(const char* name, const char* mode) { return open_file(name, mode, true); }

void dos_set_write_hook(WriteHook hook) { write_hook = hook; }

namespace {

// The whole-file write itself: target (a path whose folder is folder, "" or
// ending in '/') is replaced by a new file made in the same folder.
bool write_whole_in(const std::string& folder, const std::string& target, const void* data, size_t size) {
    struct stat st;
    const bool replacing = ::lstat(target.c_str(), &st) == 0;
    // A folder at the name would take the rename as a move into it.
    if (replacing && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // A file the user may not write stays as it is, as "wb" would leave it.
    const bool plain = replacing && S_ISREG(st.st_mode);
    if (plain && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    remove_dead_temps(folder);

    std::string tmp;
    int fd = step_allowed(WriteStep::Create) ? create_temp(folder, tmp) : -1;
    if (fd < 0) return false;
    // The new file takes the permission bits of the one it replaces.
    bool ok = !plain || ::fchmod(fd, st.st_mode & 0777) == 0;
    ok = ok && step_allowed(WriteStep::Write) && write_fd(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && step_allowed(WriteStep::Flush) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && step_allowed(WriteStep::Rename) && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int why = errno;
        ::unlink(tmp.c_str());
        errno = why;
        return false;
    }
    flush_folder(folder);
    return true;
}

}  // namespace

bool dos_write_whole(const char* name, const void* data, size_t size) {
    if (!dos_name_allowed(name) || (size > 0 && data == nullptr)) {
        errno = EINVAL;
        return false;
    }
    std::string real;
    if (!resolve(name, real)) real = name;
    return write_whole_in("", real, data, size);
}

bool write_whole_path(const char* path, const void* data, size_t size) {
    errno = EINVAL;
    if (!path || !*path || (size > 0 && data == nullptr)) return false;
    const std::string target = path;
    const size_t slash = target.rfind('/');
    if (slash == target.size() - 1) return false;
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return write_whole_in(folder, target, data, size);
}

size_t dos_fread(void* buf, size_t size, size_t count, DosFile* f) {
    if (!valid(f) || !f->readable || !buf || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    size_t want = size * count;
    size_t got = 0;
    if (f->follows) {
        got = read_followed(f, static_cast<uint8_t*>(buf), want);
    } else if (f->fd >= 0) {
        got = read_fd_at(f->fd, static_cast<uint8_t*>(buf), want, static_cast<off_t>(f->pos));
    }
    f->pos += static_cast<long>(got);
    return got / size;
}

size_t dos_fwrite(const void* buf, size_t size, size_t count, DosFile* f) {
    if (!valid(f) || !f->writable || !buf || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    size_t want = size * count;
    size_t done = 0;
    if (f->append) {
        // O_APPEND puts every write at the end, whatever the position.
        while (done < want) {
            ssize_t w = ::write(f->fd, static_cast<const uint8_t*>(buf) + done, want - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        off_t end = ::lseek(f->fd, 0, SEEK_END);
        if (end >= 0) f->pos = static_cast<long>(end);
    } else {
        while (done < want) {
            ssize_t w = ::pwrite(f->fd, static_cast<const uint8_t*>(buf) + done, want - done,
                                 static_cast<off_t>(f->pos) + static_cast<off_t>(done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        f->pos += static_cast<long>(done);
    }
    return done / size;
}

int dos_fseek(DosFile* f, long offset, int whence) {
    if (!valid(f)) return -1;
    long base;
    switch (whence) {
    case 0: base = 0; break;
    case 1: base = f->pos; break;
    case 2:
        if (f->follows) {
            off_t size = 0;
            base = follow(f, size) ? static_cast<long>(size) : 0;
        } else {
            struct stat st;
            if (::fstat(f->fd, &st) != 0) return -1;
            base = static_cast<long>(st.st_size);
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
    if (f->fd >= 0 && ::close(f->fd) != 0) rc = -1;
    delete f;
    open_files[slot] = nullptr;
    return rc;
}

int dos_fcloseall() {
    int n = 0;
    for (DosFile*& f : open_files) {
        if (!f) continue;
        if (f->fd >= 0) ::close(f->fd);
        delete f;
        f = nullptr;
        ++n;
    }
    return n;
}

int dos_remove(const char* name) {
    std::string real;
    if (!resolve(name, real)) return -1;
    struct stat st;
    if (::lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    if (!step_allowed(WriteStep::Remove)) return -1;
    return ::unlink(real.c_str()) == 0 ? 0 : -1;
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
    {EDQUOT, "disk full", nullptr},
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
    struct stat st;
    if (::lstat(real_from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    if (::lstat(real_to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (!step_allowed(WriteStep::Move)) return -1;
    if (::rename(real_from.c_str(), real_to.c_str()) != 0) return -1;
    flush_folder("");
    return 0;
}

namespace {
int folder_lock = -1;  // the current folder, held locked
int lock_fault = 0;
}  // namespace

void dos_set_lock_fault(int err) { lock_fault = err; }

FolderLock dos_lock_folder(unsigned wait_ms) {
    if (folder_lock >= 0) return FolderLock::Held;
    // A folder that does not open for reading cannot be locked; nobody else
    // can lock it either, so this is no other program's hold.
    const int d = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return FolderLock::Unlockable;
    // The other program's hold is a real one, whatever clock the machine
    // runs on: the wait is in real time.
    constexpr unsigned kStepMs = 20;
    for (unsigned waited = 0;; waited += kStepMs) {
        int rc = lock_fault != 0 ? -1 : ::flock(d, LOCK_EX | LOCK_NB);
        if (lock_fault != 0) errno = lock_fault;
        if (rc == 0) break;
        if (errno == EINTR) continue;
        // Only "would block" is another program; any other error (a network
        // disk without locks) means no lock can be had here.
        if (errno != EWOULDBLOCK) {
            ::close(d);
            return FolderLock::Unlockable;
        }
        if (waited >= wait_ms) {
            ::close(d);
            return FolderLock::Busy;
        }
        const timespec step = {0, long(kStepMs) * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    folder_lock = d;
    return FolderLock::Held;
}

void dos_unlock_folder() {
    if (folder_lock < 0) return;
    ::flock(folder_lock, LOCK_UN);
    ::close(folder_lock);
    folder_lock = -1;
}

int dos_rename(const char* from, const char* to) {
    std::string real_from, real_to;
    if (!resolve(from, real_from) || !dos_name_allowed(to)) return -1;
    // As on DOS, renaming onto an existing file fails instead of replacing it;
    // a change of case alone is allowed.
    if (resolve(to, real_to) && real_to != real_from) return -1;
    struct stat st;
    if (::lstat(real_from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return ::rename(real_from.c_str(), to) == 0 ? 0 : -1;
}

}  // namespace pc
