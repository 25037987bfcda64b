// The whole-file writer on a POSIX host: a new file made with O_EXCL in the
// target's folder, fsync'd, renamed over the target, the folder flushed.
#include "platform/host/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dosfile.h"
#include "platform/host/files.h"
#include "platform/host/temp_names.h"

namespace pc::host {
namespace {

// Temporary files of writers killed mid-write: a name of ours whose process
// no longer runs.
void remove_dead_temps(const std::string& folder) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const pid_t owner = static_cast<pid_t>(temp_owner(e->d_name));
        if (owner == 0 || owner == ::getpid()) continue;
        if (process_runs(static_cast<unsigned long>(owner))) continue;
        const std::string path = folder + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(d);
}

// A new file in folder ("" for the current one) whose name no other file
// has; O_EXCL makes it ours.
int create_temp(const std::string& folder, std::string& tmp) {
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string path = folder + temp_name(static_cast<unsigned long>(::getpid()), serial++);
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

}  // namespace

bool write_whole(const std::string& folder, const std::string& target, const void* data, size_t size) {
    struct stat st;
    const bool replacing = ::lstat(target.c_str(), &st) == 0;
    // A folder at the name would take the rename as a move into it.
    if (replacing && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // A FIFO, a socket or a device is no file to replace: the rename would
    // put a plain file where it stood (a link is replaced, never followed).
    if (replacing && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // A file the user may not write stays as it is, as "wb" would leave it.
    const bool plain = replacing && S_ISREG(st.st_mode);
    if (plain && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    remove_dead_temps(folder);

    std::string tmp;
    int fd = write_step_allowed(WriteStep::Create) ? create_temp(folder, tmp) : -1;
    if (fd < 0) return false;
    // The new file takes the permission bits of the one it replaces.
    bool ok = !plain || ::fchmod(fd, st.st_mode & 0777) == 0;
    ok = ok && write_step_allowed(WriteStep::Write) && write_fd(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && write_step_allowed(WriteStep::Flush) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && write_step_allowed(WriteStep::Rename) && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int why = errno;
        ::unlink(tmp.c_str());
        errno = why;
        return false;
    }
    flush_folder(folder);
    return true;
}

}  // namespace pc::host
