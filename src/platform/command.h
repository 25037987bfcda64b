// The command interpreter, for command lines of a program word and an
// optional "> target". The program is looked for beside the running
// executable, then on PATH, and started without a shell. Its console is the
// machine's: output shows on the screen, typed lines reach it.
#pragma once

namespace pc {

// Runs the command line and returns the program's exit status; a program
// that cannot be found writes "Bad command or file name" and gives 1.
int dos_system(const char* command_line);

// The process id of the child dos_system is waiting for, or 0. The scripted
// backend uses it to tell a child that waits for input from a busy one.
int dos_child_pid();

// True while that child is blocked reading its stdin (or when this cannot be
// told); false while it works, or when there is no child.
bool dos_child_reads_input();

}  // namespace pc
