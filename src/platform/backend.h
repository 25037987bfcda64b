// The seam between the emulated PC and whatever drives it: a desktop window
// (sdl/), the scripted headless machine (script/), a browser page (web/), a
// Windows window (win32/). Services call into the backend whenever the
// program waits or polls, so input arrives and the picture is presented
// exactly at those moments. What the PC needs of the real machine besides
// (files, child programs, waits, PNG) is the host's: platform/host/.
#pragma once
#include <cstdint>

namespace pc {

class Backend {
public:
    virtual ~Backend() = default;
    // Deliver pending input into the machine and present the picture if it
    // changed and a frame is due. Never blocks.
    virtual void poll() = 0;
    // Let ms of (real or virtual) time pass, delivering input as it comes.
    virtual void sleep_ms(uint32_t ms) = 0;
    // Block until at least one input event has been delivered.
    virtual void wait_input() = 0;
    // Wait until fd is readable, input was delivered, or timeout_ms passed.
    // Used while a child program owns the console.
    virtual void wait_fd_or_input(int fd, int timeout_ms) = 0;
    // Milliseconds since the machine started (real or virtual).
    virtual uint64_t now_ms() = 0;
    // Speaker: a square wave of hz, or silence for 0.
    virtual void tone(unsigned hz) = 0;
};

// The backend in use; a do-nothing one is installed until a real one is set.
Backend& backend();
void set_backend(Backend* b);

}  // namespace pc
