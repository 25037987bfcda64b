// gamsel's process entry: its questions on standard output, its answers
// from standard input.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/options.h"
#include "gamsel/gamsel.h"
#include "platform/host/start.h"

namespace {

constexpr cli::Usage kUsage{
    "gamsel", "",
    "Lists the games in the current folder and asks for one by number or name;\n"
    "writes its name into Gamename and ends with 0. An empty answer keeps the\n"
    "current game and ends with 1."};

class StandardStreams final : public pc::ProgramStreams {
public:
    bool read_line(std::string& line) override {
        // What was asked shows before the answer is awaited.
        std::fflush(stdout);
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') line += char(c);
        return c != EOF || !line.empty();
    }
    void out(const char* data, size_t n) override { std::fwrite(data, 1, n, stdout); }
    void err(const char* data, size_t n) override { std::fwrite(data, 1, n, stderr); }
};

// Ctrl+C ends gamsel as DOS ends a program at its line input: status 1,
// and Gamename, written only after an answer, stays as it was.
void broken(int) { _exit(1); }

}  // namespace

int main(int argc, char** argv) {
    pc::host::start_process(argc, argv);
    if (int s = cli::no_arguments(kUsage, argc, argv); s >= 0) return s;
#ifdef _WIN32
    signal(SIGINT, broken);
#else
    struct sigaction sa {};
    sa.sa_handler = broken;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
#endif
    StandardStreams io;
    return gamsel::run(io);
}
