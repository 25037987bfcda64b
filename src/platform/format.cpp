#include "platform/format.h"

#include <cstdio>

namespace pc {

std::string vformat(const char* fmt, va_list ap) {
    va_list again;
    va_copy(again, ap);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string out;
    if (n >= 0 && size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else if (n >= 0) {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(size_t(n));
    }
    va_end(again);
    return out;
}

}  // namespace pc
