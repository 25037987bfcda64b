// The printer on LPT1: a file appended to. Each write opens, writes and
// closes, so text reaches the file in program order, also when a child
// program writes to the same file in between. A failed write is kept to be
// told, as a printer's error light would be.
#include "platform/printer.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/format.h"
#include "platform/host/files.h"
#include "platform/settings.h"

namespace pc {

std::string printer_path() {
    const std::string& p = settings().printer;
    return p.empty() ? std::string(kDefaultPrinter) : p;
}

namespace {
int first_error = 0;
PrinterRefuses refused = nullptr;
}  // namespace

void prn_refuse(PrinterRefuses refuses) { refused = refuses; }

namespace {

// Whether the opened printer is, under another name (a link, soft or hard),
// one of the files in the current folder that it must never be.
bool names_a_refused_file(int fd, PrinterRefuses refuses) {
#ifdef _WIN32
    (void)fd, (void)refuses;  // no inode numbers to compare
    return false;
#else
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
    for (const std::string& name : host::names_beginning("")) {
        struct stat st;
        if (refuses(name.c_str()) && ::stat(name.c_str(), &st) == 0 && st.st_dev == opened.st_dev &&
            st.st_ino == opened.st_ino)
            return true;
    }
    return false;
#endif
}

}  // namespace

int prn_open() {
    const std::string path = printer_path();
    if (refused && refused(path.c_str())) {
        errno = EPERM;
        return -1;
    }
    // The default printer file is ours alone; the one a setting names may be
    // a FIFO or a device.
    const bool chosen = path != kDefaultPrinter;
    const int fd = host::open_output(path, true, chosen ? host::Output::Anything : host::Output::OwnFile);
    if (fd >= 0 && chosen && refused && names_a_refused_file(fd, refused)) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

int prn_take_error() {
    const int e = first_error;
    first_error = 0;
    return e;
}

void prn_write(const char* data, size_t n) {
    if (!data || n == 0) return;
    int fd = prn_open();
    if (fd < 0) {
        if (first_error == 0) first_error = errno != 0 ? errno : EIO;
        return;
    }
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (first_error == 0) first_error = errno;
            break;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    ::close(fd);
}

void prn_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    prn_write(text.data(), text.size());
}

bool is_printer_device(const char* name) {
    if (!name) return false;
    // DOS also takes the device names with a trailing colon.
    for (const char* dev : {"lpt1", "prn", "lpt1:", "prn:"})
        if (strcasecmp(name, dev) == 0) return true;
    return false;
}

}  // namespace pc
