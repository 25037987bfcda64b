// The clock. Delays and ticks come from the backend, which keeps real or
// virtual time; the time of day is real unless a fixed start is set.
#include "platform/timer.h"

#include <cstdio>

#include "platform/backend.h"

namespace pc {
namespace {

bool fixed = false;
bool frozen = false;
time_t fixed_start = 0;
uint64_t fixed_at_ms = 0;  // machine time when the fixed start was set

}  // namespace

void delay(unsigned ms) { backend().sleep_ms(ms); }

uint64_t ticks_ms() { return backend().now_ms(); }

time_t dos_time() {
    if (frozen) return fixed_start;
    if (fixed) return fixed_start + static_cast<time_t>((backend().now_ms() - fixed_at_ms) / 1000);
    return std::time(nullptr);
}

const char* dos_ctime(const time_t* t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static char text[64];
    struct tm tmv {};
    bool ok = t && (fixed ? gmtime_r(t, &tmv) : localtime_r(t, &tmv));
    if (!ok || tmv.tm_wday < 0 || tmv.tm_wday > 6 || tmv.tm_mon < 0 || tmv.tm_mon > 11) {
        text[0] = 0;
        return text;
    }
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d\n", days[tmv.tm_wday],
                  months[tmv.tm_mon], tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                  tmv.tm_year + 1900);
    return text;
}

void set_fixed_time(time_t start) {
    fixed = true;
    fixed_start = start;
    fixed_at_ms = backend().now_ms();
}

void clear_fixed_time() { fixed = frozen = false; }

void set_frozen_time(time_t t) {
    set_fixed_time(t);
    frozen = true;
}

}  // namespace pc
