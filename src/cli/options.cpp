// The shared command-line options.
#include "cli/options.h"

#include <cstdio>
#include <cstring>

#ifndef NAVIK_VERSION
#error "NAVIK_VERSION must name the version"
#endif

namespace cli {
namespace {

// Handles the command-line conventions the programs share, printing one usage text to standard
// output on request and to standard error for a mistake. The checking functions return -1 to let
// the program go on, and 0 or more as its exit status.
void print_usage(const Usage& u, FILE* to) {
    // The space before the synopsis is left out when the synopsis is empty, so the line has no
    // trailing blank.
    std::fprintf(to, "usage: %s%s%s\n       %s --help | --version\n\n%s\n", u.name,
                 *u.synopsis ? " " : "", u.synopsis, u.name, u.summary);
}

}  // namespace

int standard_option(const Usage& u, const char* arg) {
    if (std::strcmp(arg, "--help") == 0) {
        print_usage(u, stdout);
        return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
        std::printf("%s %s\n", u.name, NAVIK_VERSION);
        return 0;
    }
    return -1;
}

int bad_command_line(const Usage& u) {
    print_usage(u, stderr);
    return 2;
}

int bad_argument(const Usage& u, const char* arg) {
    std::fprintf(stderr, "%s: %s %s\n", u.name, arg[0] == '-' ? "unknown option" : "unexpected argument",
                 arg);
    return bad_command_line(u);
}

int no_arguments(const Usage& u, int argc, char** argv) {
    if (argc <= 1) return -1;
    int s = standard_option(u, argv[1]);
    return s >= 0 ? s : bad_argument(u, argv[1]);
}

int optional_operand(const Usage& u, int argc, char** argv, const char** operand) {
    *operand = nullptr;
    if (argc <= 1) return -1;
    if (int s = standard_option(u, argv[1]); s >= 0) return s;
    // A lone "-" is refused here too; a folder whose name begins with a dash can be given as
    // ./-name.
    if (argv[1][0] == '-') return bad_argument(u, argv[1]);
    // Checked last, so --help still wins when more arguments follow it.
    if (argc > 2) return bad_argument(u, argv[2]);
    *operand = argv[1];
    return -1;
}

}  // namespace cli
