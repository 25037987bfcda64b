// pairex's process entry: the lists go to standard output as written.
#include <cstdio>
#include <string>

#include "pairex/pairex.h"

int main(int, char**) {
    std::string out, err;
    int status = pairex::run(out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
