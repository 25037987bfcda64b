// A program for the keyboard layout test: asks navik's yes/no question in
// a window, again and again, and logs each answer.
//
//   ok_probe LOG
//
// Log lines: "ready", then "yes" or "no" for each answer.
#include <cstdio>

#include "draw/screen.h"
#include "platform/sdl/sdl_run.h"

namespace {

FILE* log_file = nullptr;

int ok_main() {
    std::fputs("ready\n", log_file);
    std::fflush(log_file);
    for (;;) {
        std::fputs(navik::ok("Yes or no ?") ? "yes\n" : "no\n", log_file);
        std::fflush(log_file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ok_probe LOG\n");
        return 2;
    }
    log_file = std::fopen(argv[1], "w");
    if (!log_file) return 2;
    int status = pc::sdl::run_in_window("ok_probe", ok_main);
    std::fclose(log_file);
    return status;
}
