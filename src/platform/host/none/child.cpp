// No child programs: the host of a build without processes (the page, the
// Windows build, tests of such a host). Only the command interpreter's
// built-in programs run.
#include "platform/host/child.h"

namespace pc::host {

bool find_program(const std::string&, std::string&) { return false; }

int run_child(const std::string&, const std::vector<std::string>&, int, bool, bool& spawn_failed) {
    spawn_failed = true;
    return 1;
}

int child_pid() { return 0; }

ChildInput child_input() { return ChildInput::None; }

}  // namespace pc::host
