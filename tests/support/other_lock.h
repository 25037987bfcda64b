// The folder lock as another program takes it: on POSIX flock on another
// open of the current folder, on Windows LockFileEx on another handle of
// the file it is held on. Taken without waiting; held while the object lives.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/host/folder_lock.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace otherlock {

class OtherHold {
public:
#ifdef _WIN32
    OtherHold() {
        const std::string path = pc::host::folder_lock_path();
        file_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED at = {};
        held_ = file_ != INVALID_HANDLE_VALUE &&
                LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
    }
    ~OtherHold() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
#else
    OtherHold() {
        fd_ = ::open(".", O_RDONLY | O_DIRECTORY);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherHold() {
        if (fd_ >= 0) ::close(fd_);
    }
#endif
    OtherHold(const OtherHold&) = delete;
    OtherHold& operator=(const OtherHold&) = delete;

    bool held() const { return held_; }

private:
#ifdef _WIN32
    HANDLE file_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool held_ = false;
};

}  // namespace otherlock
