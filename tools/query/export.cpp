// navik-query export: the whole game as one JSON document.
#include <cstdio>
#include <exception>
#include <string>

#include "universe/game_files.h"
#include "universe/game_json.h"
#include "verbs.h"

namespace query {

int export_game(const std::vector<std::string>& words) {
    Words w;
    if (!split("export", words, {{"--game", true}, {"--out", true}, {"--maps", false}}, w)) return 2;
    if (!w.plain.empty()) return usage_error("export", "takes no other words: " + w.plain[0]);
    const std::string out = w.has("--out") ? w.options.at("--out") : "";
    if (w.has("--out"))
        if (int s = refuse_game_file_out("export", out); s >= 0) return s;
    Game game;
    // The four files every game has, opened first for the verbs' one-line reasons.
    if (int s = game.open(w, {"not", "prt", "sec", "plt"}); s >= 0) return s;
    universe::GameFiles files;
    std::string why;
    std::vector<std::string> cut;
    if (!universe::read_game_files(game.name(), files, why, &cut)) {
        complain(why);
        return 1;
    }
    // The saved maps travel only when asked for; a game without any has none.
    if (w.has("--maps") && !universe::read_saved_maps(files)) files.maps = universe::GameFiles::SavedMaps{};
    for (const std::string& c : cut) complain(c);
    std::string doc;
    try {
        doc = universe::export_json(files);
    } catch (const std::exception& e) {
        complain(std::string("export: ") + e.what());
        return 1;
    }
    return write_out(out, doc);
}

}  // namespace query
