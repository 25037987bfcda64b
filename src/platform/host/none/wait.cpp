// Waiting on descriptors where the host has none to wait on (no child
// programs, a window that is not a descriptor): nothing becomes readable,
// so the wait is the time alone.
#include "platform/host/wait.h"

#include <chrono>
#include <thread>

namespace pc::host {

int wait_readable_us(int, int, long long timeout_us) {
    if (timeout_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(timeout_us));
    return 0;
}

}  // namespace pc::host
