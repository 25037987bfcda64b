// Child programs as host processes, a host service, where the host has them
// (Linux). The command interpreter finds and starts them here; a host
// without processes (host/none/) finds none, so only the interpreter's
// built-in programs run there.
#pragma once
#include <string>
#include <vector>

#include "platform/command.h"

namespace pc::host {

// The program a command word names, looked for in NAVIK_BIN, beside the
// running executable, then on the absolute PATH entries.
bool find_program(const std::string& word, std::string& path);

// Runs the program with the words as its arguments (the first is its name)
// and its standard output on target (a descriptor it takes over, or -1 for
// the console), and waits for it to end; its exit status. quiet: nothing
// reaches the console and the child's input is empty. spawn_failed tells
// a program that could not be started.
int run_child(const std::string& path, const std::vector<std::string>& words, int target,
              bool quiet, bool& spawn_failed);

// The process id of the child run_child is waiting for, or 0.
int child_pid();
// What that child is doing with its input (see pc::dos_child_input).
ChildInput child_input();

}  // namespace pc::host
