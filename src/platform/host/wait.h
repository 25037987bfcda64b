// Waiting on descriptors, a host service: the desktop's connection and a
// child program's output, waited for together in one system call.
#pragma once

namespace pc::host {

// Waits up to timeout_us microseconds (-1: no limit) until descriptor a or
// b is readable or closed; a descriptor of -1 is left out. 1 for a, 2 for b
// (or both), 0 when the time ran out, -1 when a signal came first.
int wait_readable_us(int a, int b, long long timeout_us);
// The same with the time in milliseconds.
inline int wait_readable(int a, int b, int timeout_ms) {
    return wait_readable_us(a, b, timeout_ms < 0 ? -1LL : (long long)timeout_ms * 1000);
}

}  // namespace pc::host
