// navik-query: answers questions about a game's warps on standard output.
// Each verb is a function of its own; adding one is a line in the table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "platform/host/start.h"
#include "verbs.h"

namespace query {

const std::vector<Verb>& verbs() {
    static const std::vector<Verb> table = {
        {"route", "A B [--avoid S,S...] [--avoid-marked] [--avoid-busted] [--game NAME] [--json]", route},
        {"near",
         "A --class N | --unexplored | --planet | --golden [--count K] [--avoid S,S...] [--avoid-marked] "
         "[--avoid-busted] [--game NAME] [--json]",
         near},
        {"deadends", "[--game NAME] [--json]", deadends},
        {"picture", "[--out FILE.svg|FILE.png [--scale N]] [--around S --depth D] [--game NAME]", picture},
        {"export", "[--out FILE.json] [--maps] [--game NAME]", export_game},
        {"import", "FILE.json --game NAME [--replace]", import_game},
        {"marks", "[--game NAME] [--json]", marks},
        {"merge", "MINE.json THEIRS.json [MORE.json...] --out TEAM.json [--conflicts]", merge},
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
    pc::host::start_process(argc, argv);
    const std::string lines = synopsis();
    const cli::Usage usage{
        "navik-query", lines.c_str(),
        "Answers questions about the warps of the game that the file Gamename in the\n"
        "current folder names (or --game NAME): the shortest route from A to B, the\n"
        "nearest sectors of a kind, the dead ends. --json gives one JSON value.\n"
        "picture draws the explored universe (SVG, or PNG); export writes the game\n"
        "as one JSON document, import writes a game's files from one; marks lists\n"
        "the player's own marks; merge puts a team's exported documents together.\n"
        "Status 0 with an answer, 1 with none, 2 for a bad command line."};
    // "--game NAME" may also come before the verb, where people put the
    // option that every verb takes; it goes to the verb with the rest.
    int at = 1;
    std::vector<std::string> before;
    while (at < argc && std::strcmp(argv[at], "--game") == 0) {
        if (at + 1 >= argc) {
            std::fprintf(stderr, "navik-query: --game needs a value\n");
            return cli::bad_command_line(usage);
        }
        before.insert(before.end(), {argv[at], argv[at + 1]});
        at += 2;
    }
    if (at >= argc) return cli::bad_command_line(usage);
    if (int s = cli::standard_option(usage, argv[at]); s >= 0) return s;
    for (const query::Verb& v : query::verbs()) {
        if (std::strcmp(v.name, argv[at]) != 0) continue;
        // A verb's --help is the program's, wherever it stands.
        for (int i = at + 1; i < argc; ++i)
            if (std::strcmp(argv[i], "--help") == 0) return cli::standard_option(usage, argv[i]);
        std::vector<std::string> words(argv + at + 1, argv + argc);
        words.insert(words.end(), before.begin(), before.end());
        return v.run(words);
    }
    if (argv[at][0] == '-') return cli::bad_argument(usage, argv[at]);
    std::fprintf(stderr, "navik-query: unknown verb %s\n", argv[at]);
    return cli::bad_command_line(usage);
}
