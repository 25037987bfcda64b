// Runs a piece of work in a child process that is killed at the nth change
// the file layer makes (each step of a whole-file write, each removal and
// each replacing rename), as a power cut or a kill would stop it there.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/dosfile.h"

namespace killtest {

inline int& steps_left() {
    static int n = 0;
    return n;
}

inline bool die_at_nth(pc::WriteStep) {
    if (--steps_left() == 0) ::_exit(7);
    return true;
}

enum class Outcome { Killed, Finished, Failed };

// The work in a child killed at its nth step (from 1); Finished when it
// makes fewer changes than that.
inline Outcome run_killed_at(int nth, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return Outcome::Failed;
    if (child == 0) {
        steps_left() = nth;
        pc::dos_set_write_hook(die_at_nth);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return Outcome::Failed;
    return WEXITSTATUS(status) == 7 ? Outcome::Killed : WEXITSTATUS(status) == 0 ? Outcome::Finished
                                                                                 : Outcome::Failed;
}

}  // namespace killtest
