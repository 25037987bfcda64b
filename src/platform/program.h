// Program start and end on the emulated machine. exit_program unwinds to
// run_program instead of ending the process deep inside, so a whole program
// can run in-process and be inspected afterwards.
#pragma once

namespace pc {

struct ProgramExit {
    int status;
};

[[noreturn]] void exit_program(int status);

// Runs entry, returning its status or the status given to exit_program.
// Open files are closed afterwards.
int run_program(int (*entry)());

// Puts every service back to its power-on state (tests run many programs):
// no open files, no keys, a mouse driver, text mode, silence, the real clock.
void reset_machine();

}  // namespace pc
