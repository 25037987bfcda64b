// The printer on LPT1: a file appended to. Each write opens, writes and
// closes, so text reaches the file in program order, also when a child
// program writes to the same file in between.
#include "platform/printer.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/format.h"
#include "platform/settings.h"

namespace pc {

std::string printer_path() {
    const std::string& p = settings().printer;
    return p.empty() ? std::string(kDefaultPrinter) : p;
}

void prn_write(const char* data, size_t n) {
    if (!data || n == 0) return;
    int fd = ::open(printer_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;  // printer errors are not reported, as on paper
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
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
