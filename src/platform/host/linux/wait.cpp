#include <poll.h>

#include "platform/host/wait.h"

namespace pc::host {

int wait_readable_us(int a, int b, long long timeout_us) {
    // ppoll leaves out the entries whose descriptor is negative.
    struct pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    struct timespec t = {static_cast<time_t>(timeout_us / 1000000), static_cast<long>(timeout_us % 1000000 * 1000)};
    if (::ppoll(p, 2, timeout_us < 0 ? nullptr : &t, nullptr) < 0) return -1;
    return (p[0].revents ? 1 : 0) | (p[1].revents ? 2 : 0);
}

}  // namespace pc::host
