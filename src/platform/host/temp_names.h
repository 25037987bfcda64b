// The whole-file writer's temporary names, the same on every host: the
// prefix, the writer's process id, '.', a serial of three digits. A name
// says whose it is, so a later writer can clear what a killed one left.
#pragma once
#include <cstdio>
#include <string>

namespace pc::host {

constexpr char kTempPrefix[] = "~nvk";

inline std::string temp_name(unsigned long pid, unsigned serial) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%05lu.%03u", kTempPrefix, pid, serial % 1000u);
    return buf;
}

// The process id in a temporary file's name, or 0 for any other name.
inline unsigned long temp_owner(const char* name) {
    const char* p = name;
    for (const char* want = kTempPrefix; *want; ++want, ++p)
        if (*p != *want) return 0;
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '.') return 0;
    const char* serial = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    return p - serial == 3 && *p == '\0' && pid > 0 ? static_cast<unsigned long>(pid) : 0;
}

}  // namespace pc::host
