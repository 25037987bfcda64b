// pairex's process entry: the lists go to standard output as written.
#include <cstdio>
#include <string>

#include "cli/options.h"
#include "pairex/pairex.h"
#include "platform/host/start.h"

namespace {

constexpr cli::Usage kUsage{
    "pairex", "",
    "Lists the golden and silver trade pairs of the game that the file Gamename\n"
    "in the current folder names, on standard output."};

}  // namespace

int main(int argc, char** argv) {
    pc::host::start_process(argc, argv);
    // A result of zero or more ends the program as its exit status; a negative one goes on to the
    // listing.
    if (int s = cli::no_arguments(kUsage, argc, argv); s >= 0) return s;
    std::string out, err;
    // Both texts are only gathered here and written after it returns; with status 1, out is empty
    // and err holds the message.
    int status = pairex::run(out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
