/*
 * Fits gamsel and pairex to the interpreter's call signature and lists them by command name in a
 * table exported with its length.
 */
#include "builtins/builtins.h"

#include <string>
#include <vector>

#include "gamsel/gamsel.h"
#include "pairex/pairex.h"

namespace builtins {
namespace {

// navik starts both without arguments, so none are looked at.
int gamsel_main(const std::vector<std::string>&, pc::ProgramStreams& io) { return gamsel::run(io); }

// Text reaches the streams only after pairex ends, all output before any errors.
int pairex_main(const std::vector<std::string>&, pc::ProgramStreams& io) {
    std::string out, err;
    const int status = pairex::run(out, err);
    io.out(out.data(), out.size());
    io.err(err.data(), err.size());
    return status;
}

}  // namespace

const pc::BuiltinProgram kPrograms[] = {{"gamsel", gamsel_main}, {"pairex", pairex_main}};
const size_t kProgramCount = sizeof kPrograms / sizeof kPrograms[0];

}  // namespace builtins
