// Numbers and text: formatting into a string, and reading a typed number.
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

int leading_number(const char* s, int lo, int hi) {
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    if (*s < '0' || *s > '9') return 0;
    // Digits past a million cannot bring the number back within 16 bits.
    long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v <= 1000000) v = v * 10 + (*s - '0');
    if (neg) v = -v;
    return int(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace pc
