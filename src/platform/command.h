// The command interpreter, for command lines of a program word and an
// optional "> target". The program is looked for beside the running
// executable, then on PATH, and started without a shell. Its console is the
// machine's: output shows on the screen, typed lines reach it.
#pragma once

namespace pc {

// Runs the command line and returns the program's exit status; a program
// that cannot be found writes "Bad command or file name" and gives 1.
int dos_system(const char* command_line);

// The same without the console: the interpreter's messages and whatever the
// child writes there (its standard error, its output unless redirected) are
// dropped, and the child's input is empty. For a program run behind a
// picture that must stay as it is.
int dos_system_quiet(const char* command_line);

// The process id of the child dos_system is waiting for, or 0. The scripted
// backend uses it to tell a child that waits for input from a busy one.
int dos_child_pid();

// What that child is doing with its input: no child; working (or a line we
// sent it is still unread); blocked reading its stdin; or cannot be told.
enum class ChildInput { None, Busy, Reading, Unknown };
ChildInput dos_child_input();

// True while the child is reading its stdin, or when that cannot be told.
bool dos_child_reads_input();

}  // namespace pc
