// demogen: writes a demo game into the current folder.
//   demogen --name NAME --seed N [--small | --full]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/options.h"
#include "data/records.h"
#include "demogen/universe.h"
#include "platform/host/start.h"

namespace {

constexpr cli::Usage kUsage{
    "demogen", "--name NAME --seed N [--small | --full]",
    "Writes a complete demo game named NAME and the file Gamename into the current\n"
    "folder. The same seed always gives the same files; --small makes a universe\n"
    "of 200 sectors, --full one where every sector is known and has a port."};

int usage() { return cli::bad_command_line(kUsage); }

}  // namespace

int main(int argc, char** argv) {
    pc::host::start_process(argc, argv);
    demogen::Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A negative result means the argument is not a standard option; otherwise the result is
        // the exit status.
        if (int s = cli::standard_option(kUsage, argv[i]); s >= 0) return s;
        if (a == "--small") {
            o.small = true;
        } else if (a == "--full") {
            o.full = true;
        } else if ((a == "--name" || a == "--seed") && i + 1 < argc) {
            // Taking the value here advances i, so the loop never reads it as an option, even when
            // it starts with dashes.
            const char* v = argv[++i];
            if (a == "--name") {
                o.name = v;
            } else {
                char* end = nullptr;
                o.seed = std::strtoull(v, &end, 10);
                // An empty value fails the first test and trailing characters fail the second, as
                // in "12x", where end stops at the x.
                if (!*v || *end) return usage();
            }
        } else if (a == "--name" || a == "--seed") {
            return usage();  // without its value
        } else {
            return cli::bad_argument(kUsage, argv[i]);
        }
    }
    // Checked before anything is generated or written, because the name becomes the stem of every
    // game file and must fit the 7 bytes Gamename keeps.
    if (!game::game_name_allowed(o.name.c_str(), game::kGameNameMax)) {
        std::fprintf(stderr, "demogen: a game name is 1 to 7 letters, digits or DOS name marks\n");
        return 2;
    }
    demogen::Universe u = demogen::generate(o);
    if (!demogen::write_game(u, o.name)) {
        std::fprintf(stderr, "demogen: cannot write the game files\n");
        return 1;
    }
    int known = 0;
    // Running to 1000 is right for a small universe too, since its sectors above 200 exist but are
    // never explored.
    for (int s = 1; s <= 1000; ++s) known += u.sectors[size_t(s)].known ? 1 : 0;
    // Ports, planets and notes each hold an unused entry 0, hence the subtractions.
    std::printf("demogen: game %s, %d known sectors, %zu ports, %zu planets, %zu notes\n",
                o.name.c_str(), known, u.ports.size() - 1, u.planets.size() - 1, u.notes.size() - 1);
    return 0;
}
