// Program start and end. exit_program throws, so the end unwinds to
// run_program and the caller (a test, or the process main) sees the status.
#include "platform/program.h"

#include <signal.h>

#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "platform/video.h"

namespace pc {

void exit_program(int status) { throw ProgramExit{status}; }

namespace {

// A printer FIFO whose reader went away, or a child that ended before
// reading its input, is a failed write for the whole run, never the end of
// the program.
#ifdef SIGPIPE
struct PipeSignalIgnored {
    struct sigaction old {};
    bool saved = false;
    PipeSignalIgnored() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        saved = ::sigaction(SIGPIPE, &ign, &old) == 0;
    }
    ~PipeSignalIgnored() {
        if (saved) ::sigaction(SIGPIPE, &old, nullptr);
    }
};
#else
// No such signal: a write to a closed pipe fails.
struct PipeSignalIgnored {
    PipeSignalIgnored() {}
};
#endif

}  // namespace

int run_program(int (*entry)()) {
    const PipeSignalIgnored pipe_ignored;
    int status = 0;
    try {
        status = entry();
    } catch (const ProgramExit& e) {
        status = e.status;
    } catch (...) {
        dos_fcloseall();
        nosound();
        throw;
    }
    dos_fcloseall();
    dos_unlock_folder();
    nosound();
    return status;
}

void reset_machine() {
    dos_fcloseall();
    dos_unlock_folder();
    dos_set_lock_fault(0);  // a test's lock fault never outlives the test
    key_reset();
    mouse_hw_reset();
    video_reset();
    con_reset();
    nosound();
    clear_fixed_time();
}

}  // namespace pc
