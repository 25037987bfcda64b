// navik-query: answers questions about a game's warps on standard output.
// Each verb is a function of its own; adding one is a line in the table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "verbs.h"

namespace query {

const std::vector<Verb>& verbs() {
    static const std::vector<Verb> table = {
        {"route", "A B [--game NAME] [--json]", route},
        {"near", "A --class N | --unexplored | --planet | --golden [--count K] [--game NAME] [--json]",
         near},
        {"deadends", "[--game NAME] [--json]", deadends},
        {"picture", "[--out FILE.svg|FILE.png] [--around S --depth D] [--game NAME]", picture},
        {"export", "[--out FILE.json] [--game NAME]", export_game},
        {"import", "FILE.json --game NAME [--replace]", import_game},
    };
    return table;
}

}  // namespace query

namespace {

std::string synopsis() {
    std::string s;
    for (const query::Verb& v : query::verbs())
        s += (s.empty() ? "" : "\n       navik-query ") + std::string(v.name) + " " + v.synopsis;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string lines = synopsis();
    const cli::Usage usage{
        "navik-query", lines.c_str(),
        "Answers questions about the warps of the game that the file Gamename in the\n"
        "current folder names (or --game NAME): the shortest route from A to B, the\n"
        "nearest sectors of a kind, the dead ends. --json gives one JSON value.\n"
        "picture draws the explored universe (SVG, or PNG); export writes the game\n"
        "as one JSON document, import writes a game's files from one.\n"
        "Status 0 with an answer, 1 with none, 2 for a bad command line."};
    if (argc < 2) return cli::bad_command_line(usage);
    if (int s = cli::standard_option(usage, argv[1]); s >= 0) return s;
    for (const query::Verb& v : query::verbs()) {
        if (std::strcmp(v.name, argv[1]) != 0) continue;
        // A verb's --help is the program's, wherever it stands.
        for (int i = 2; i < argc; ++i)
            if (std::strcmp(argv[i], "--help") == 0) return cli::standard_option(usage, argv[i]);
        return v.run({argv + 2, argv + argc});
    }
    return argv[1][0] == '-' ? cli::bad_argument(usage, argv[1]) : cli::bad_command_line(usage);
}
