#include <poll.h>

#include "platform/host/wait.h"

namespace pc::host {

int wait_readable(int a, int b, int timeout_ms) {
    // poll leaves out the entries whose descriptor is negative.
    struct pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    if (::poll(p, 2, timeout_ms) < 0) return -1;
    return (p[0].revents ? 1 : 0) | (p[1].revents ? 2 : 0);
}

int wait_readable_us(int a, int b, long timeout_us) {
    struct pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    struct timespec t = {timeout_us / 1000000, (timeout_us % 1000000) * 1000};
    if (::ppoll(p, 2, timeout_us < 0 ? nullptr : &t, nullptr) < 0) return -1;
    return (p[0].revents ? 1 : 0) | (p[1].revents ? 2 : 0);
}

}  // namespace pc::host
