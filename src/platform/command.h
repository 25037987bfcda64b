// The command interpreter, for command lines of a program word and an
// optional "> target". The program is one built in, or a host program
// looked for beside the running executable, then on PATH, and started
// without a shell. Its console is the machine's: output shows on the
// screen, typed lines reach it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace pc {

// A built-in program's standard streams, which the interpreter provides.
class ProgramStreams {
public:
    virtual ~ProgramStreams() = default;
    // One line of input without its line end; false at the end of input.
    virtual bool read_line(std::string& line) = 0;
    virtual void out(const char* data, size_t n) = 0;  // standard output
    virtual void err(const char* data, size_t n) = 0;  // standard error
};

// A program the interpreter runs in-process, where the host starts no
// processes: its name (any case), and its main, given the command's words
// (its name first).
struct BuiltinProgram {
    const char* name;
    int (*main)(const std::vector<std::string>& words, ProgramStreams& streams);
};

// The table looked in before the host's programs; none until one is set.
void set_builtin_programs(const BuiltinProgram* table, size_t count);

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
