// The page's "Merge a team-mate's file": the open game's document and a
// team-mate's exported one merged, by the code of navik-query merge, into a
// new game of the folder, which GAME then lists.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/records.h"
#include "platform/web/page_run.h"
#include "universe/game_files.h"
#include "universe/game_json.h"
#include "universe/merge.h"

namespace {

// The first of team, team2 ... team9 that names no game in the folder.
std::string free_game_name() {
    for (int k = 1; k <= 9; ++k) {
        const std::string name = k == 1 ? "team" : "team" + std::to_string(k);
        if (universe::existing_game_file(name).empty()) return name;
    }
    return "";
}

std::string merge(const char* file, const char* shown_name) {
    char mine[game::kGameNameMax + 1] = {};
    if (game::read_gamename(mine, game::kGameNameMax) != game::Gamename::Named)
        return "Not merged: choose a game first (GAME)";
    universe::GameFiles files;
    std::string why;
    if (!universe::read_game_files(mine, files, why)) return "Not merged: " + why;
    universe::read_saved_maps(files);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream theirs;
    theirs << in.rdbuf();
    if (!in) return std::string("Not merged: ") + shown_name + ": cannot read it";
    const std::vector<universe::MergeInput> inputs = {{std::string(mine) + ".json", universe::export_json(files)},
                                                      {shown_name, theirs.str()}};
    universe::MergeResult r;
    if (!universe::merge_documents(inputs, r, why)) return "Not merged: " + why;
    const std::string team = free_game_name();
    if (team.empty()) return "Not merged: team to team9 are all there";
    universe::GameFiles g;
    universe::Refusal refused;
    if (!universe::import_json(r.document, team, g, refused)) return "Not merged: " + refused.line();
    if (!universe::write_game_files(g, false, why)) return "Not merged: " + why;
    for (const std::string& c : r.conflicts) std::printf("%s\n", c.c_str());
    return universe::merge_summary(team, inputs, r) + "; GAME lists it";
}

// The request the page made, kept until the program's turn runs it.
char Request_File[256] = "";
char Request_Name[256] = "";

}  // namespace

void page_merge_task() {
    const std::string said = merge(Request_File, Request_Name);
    std::remove(Request_File);
    EM_ASM({ Module.navik.merged(UTF8ToString($0)); }, said.c_str());
}

extern "C" {

// Asks for the document at file (the page's own copy of the one chosen,
// named shown_name) to be merged on the program's next turn; the page hears
// what came of it through Module.navik.merged.
EMSCRIPTEN_KEEPALIVE void navik_merge(const char* file, const char* shown_name) {
    std::snprintf(Request_File, sizeof Request_File, "%s", file);
    std::snprintf(Request_Name, sizeof Request_Name, "%s", shown_name);
    pc::web::want_turn_task();
}

}  // extern "C"
