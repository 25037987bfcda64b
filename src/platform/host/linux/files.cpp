// Files on a POSIX host (Linux, and the page's emscripten file system).
#include "platform/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc::host {
namespace {

// The handle is a descriptor widened to intptr_t, so narrowing loses nothing, and kNoFile stays
// -1, which the system calls refuse with EBADF.
int fd_of(FileHandle f) { return static_cast<int>(f); }

// Seconds and nanoseconds become one number so that stamps compare with a single ==: 5 s and 7 ns
// give 5000000007. The 64-bit factor comes first, which keeps the product from being worked out in
// a narrower type.
int64_t changed_ns(const struct stat& st) {
    return int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

void stamp_of(const struct stat& st, FileStamp& stamp) {
    stamp.volume = static_cast<uint64_t>(st.st_dev);
    stamp.index = static_cast<uint64_t>(st.st_ino);
    stamp.changed = changed_ns(st);
}

bool same_change(const struct stat& st, const FileStamp& stamp) { return changed_ns(st) == stamp.changed; }

}  // namespace

// lstat looks at the link itself, so a link whose target is gone still counts as taken.
bool name_taken(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> names_beginning(const std::string& prefix) {
    std::vector<std::string> names;
    DIR* d = ::opendir(".");
    if (!d) return names;
    // An empty prefix matches every entry, "." and ".." included.
    while (dirent* e = ::readdir(d))
        if (strncasecmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.push_back(e->d_name);
    ::closedir(d);
    return names;
}

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

bool process_runs(unsigned long pid) {
    // Signal 0 delivers nothing and only checks the target. A failure such as EPERM still means
    // that the process exists; ESRCH alone says it does not.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void copy_permissions(const std::string& from, const std::string& to) {
    struct stat st;
    // The mask keeps the permission, set-id and sticky bits and drops the file type.
    if (::stat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(to.c_str(), st.st_mode & 07777);
}

bool find_any_case(const char* name, std::string& out) {
    DIR* d = ::opendir(".");
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0) continue;
        // readdir gives names in no fixed order, so the smallest in byte order wins: of "game.dat"
        // and "GAME.DAT" it is the latter, on each run. With no match, out is left as it was.
        if (!found || std::strcmp(e->d_name, out.c_str()) < 0) out = e->d_name;
        found = true;
    }
    ::closedir(d);
    return found;
}

// A directory, fifo or device would not act like a file, and O_NONBLOCK
// keeps the open of a fifo from waiting for a writer.
FileHandle open_plain(const std::string& path, OpenMode mode, bool no_link, FileStamp& stamp) {
    int flags = O_RDONLY;
    switch (mode) {
    case OpenMode::Read: flags = O_RDONLY; break;
    case OpenMode::ReadWrite: flags = O_RDWR; break;
    }
    if (no_link) flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return kNoFile;
    struct stat st;
    // The check is on the open descriptor, not the path, so it holds for the very file that will
    // be read even if the name changes hands meanwhile.
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const int why = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        // close may overwrite errno, so the reason is saved before it and put back here.
        errno = why;
        return kNoFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    stamp_of(st, stamp);
    return fd;
}

int close_file(FileHandle f) { return ::close(fd_of(f)); }

size_t read_at(FileHandle f, uint8_t* buf, size_t size, uint64_t offset) {
    size_t got = 0;
    while (got < size) {
        // pread takes its own offset and leaves the descriptor's position alone. A short read goes
        // round again for the rest; an error ends the loop as the end of the file does, with the
        // bytes got so far.
        ssize_t r = ::pread(fd_of(f), buf + got, size - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

bool file_size(FileHandle f, uint64_t& size) {
    struct stat st;
    if (::fstat(fd_of(f), &st) != 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool unchanged_since(FileHandle f, const FileStamp& stamp, uint64_t& size) {
    struct stat st;
    // A removed file, or one replaced by a rename, lives on with no links while it is open, hence
    // the link count test.
    if (::fstat(fd_of(f), &st) != 0 || st.st_nlink == 0 || !same_change(st, stamp)) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool still_named(FileHandle, const std::string& path, bool no_link, FileStamp& stamp, uint64_t& size) {
    struct stat st;
    const int r = no_link ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    // The stamp stands in for the handle: while the file is open its inode number cannot be given
    // to another, so equal disk and number mean the same file.
    if (r != 0 || static_cast<uint64_t>(st.st_dev) != stamp.volume || static_cast<uint64_t>(st.st_ino) != stamp.index)
        return false;
    // A rename alters the change time, so the stamp is renewed; otherwise unchanged_since would go
    // on failing for a file that is still the right one.
    stamp_of(st, stamp);
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

int remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

int rename_file(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

void flush_folder(const std::string& folder) {
    // A rename is an entry in the folder, so the folder itself must be synced, not the file.
    int d = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

int open_output(const std::string& path, bool append, Output kind) {
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of hanging the open.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC) |
                      (kind == Output::OwnFile ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || (kind != Output::Anything && !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // A hard link is a link too: the file's other name may be anywhere.
    if (kind == Output::OwnFile && st.st_nlink > 1) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    // Opened: from now on a write waits for the reader, as a printer would.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool enter_folder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

}  // namespace pc::host
