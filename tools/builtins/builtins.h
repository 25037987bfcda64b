// navik's outside programs, gamsel and pairex, as programs built into the
// command interpreter: for a host that starts no processes (the page), and
// for the tests that hold the two ways of running them side by side.
#pragma once
#include <cstddef>

#include "platform/command.h"

namespace builtins {

extern const pc::BuiltinProgram kPrograms[];
extern const size_t kProgramCount;

}  // namespace builtins
