// navik-query export: the whole game as one JSON document.
#include <cstdio>

#include "platform/dosfile.h"
#include "universe/game_files.h"
#include "universe/game_json.h"
#include "verbs.h"

namespace query {

int export_game(const std::vector<std::string>& words) {
    Words w;
    if (!split("export", words, {{"--game", true}, {"--out", true}, {"--maps", false}}, w)) return 2;
    if (!w.plain.empty()) return usage_error("export", "takes no other words: " + w.plain[0]);
    Game game;
    // The four files every game has, opened first for the verbs' one-line reasons.
    if (int s = game.open(w, {"not", "prt", "sec", "plt"}); s >= 0) return s;
    universe::GameFiles files;
    std::string why;
    if (!universe::read_game_files(game.name(), files, why)) {
        complain(why);
        return 1;
    }
    // The saved maps travel only when asked for; a game without any has none.
    if (w.has("--maps") && !universe::read_saved_maps(files)) files.maps = universe::GameFiles::SavedMaps{};
    const std::string doc = universe::export_json(files);
    if (!w.has("--out")) {
        std::fwrite(doc.data(), 1, doc.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const std::string& out = w.options.at("--out");
    if (!pc::write_whole_path(out.c_str(), doc.data(), doc.size())) {
        complain(out + ": cannot write it");
        return 1;
    }
    return 0;
}

}  // namespace query
