// The options every program answers the same way: --help, --version, and
// the usage on standard error for anything it does not know.
#pragma once

namespace cli {

struct Usage {
    const char* name;      // the program's name, as the user types it
    const char* synopsis;  // the arguments after the name, may be empty
    const char* summary;   // what the program does, one or more lines
};

// For --help (usage on standard output) and --version (name and version)
// the status to end with, 0; -1 for any other argument.
int standard_option(const Usage& u, const char* arg);

// The usage on standard error; returns the status for a bad command line, 2.
int bad_command_line(const Usage& u);

// The same, after a line naming the argument that made it bad: "NAME:
// unknown option ARG" for one that begins with '-', else "NAME: unexpected
// argument ARG".
int bad_argument(const Usage& u, const char* arg);

// For a program that takes no arguments: -1 to go on, or the status to end
// with. As everywhere, the first argument decides: a standard option is
// answered, anything else is a bad command line.
int no_arguments(const Usage& u, int argc, char** argv);

// For a program that takes one optional operand (not an option): -1 to go
// on, with *operand the operand or null, or the status to end with.
int optional_operand(const Usage& u, int argc, char** argv, const char** operand);

}  // namespace cli
