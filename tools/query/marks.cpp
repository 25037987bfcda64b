// navik-query marks: the player's own marks beside the game (NAME.mrk).
#include <cstdio>
#include <nlohmann/json.hpp>

#include "data/marks.h"
#include "platform/cp437.h"
#include "verbs.h"

namespace query {

// Reads the game's mark table and prints the sectors whose mark isn't empty, in ascending order.
// Text lines are printed as they are found, while JSON is gathered in a list and printed once at
// the end. Finding none gives status 1.
int marks(const std::vector<std::string>& words) {
    Words w;
    if (!split("marks", words, {{"--game", true}, {"--json", false}}, w)) return 2;
    if (!w.plain.empty()) return usage_error("marks", "takes no other words: " + w.plain[0]);
    Game game;
    // Nothing is read from this file here; opening it settles the name and refuses a game that
    // isn't there.
    if (int s = game.open(w, {"not"}); s >= 0) return s;
    game::MarkTable t;
    game::read_marks(game.name().c_str(), t);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    int n = 0;
    for (int s = 1; s <= game::kMaxSector; ++s) {
        const game::Mark& m = t[size_t(s)];
        if (m.empty()) continue;
        ++n;
        const std::string text = pc::cp437_to_utf8(m.text);
        if (w.has("--json")) {
            nlohmann::ordered_json words_j = nlohmann::ordered_json::array();
            // Walks the flags from the lowest bit and stops at the first bit outside kMarkFlags,
            // so the flags must be adjacent from bit 0: a mask of 7 would give 1, 2 and 4.
            for (uint16_t f = 1; f & game::kMarkFlags; f = uint16_t(f << 1))
                if (m.flags & f) words_j.push_back(game::mark_words(f));
            list.push_back({{"sector", s}, {"marks", words_j}, {"text", text}});
        } else {
            const std::string words_t = game::mark_words(m.flags);
            std::printf("%d  %s%s%s\n", s, words_t.c_str(), words_t.empty() || text.empty() ? "" : "  ", text.c_str());
        }
    }
    if (w.has("--json")) std::printf("%s\n", nlohmann::ordered_json({{"marks", list}}).dump().c_str());
    else if (n == 0) std::printf("No marks in %s%s\n", game.name().c_str(), game::kMarksExt);
    return n == 0 ? 1 : 0;
}

}  // namespace query
