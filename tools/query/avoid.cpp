// The sectors a route or a find keeps out of: listed, marked by the player,
// or where the player was busted.
#include <sstream>

#include "data/marks.h"
#include "data/records.h"
#include "platform/dosfile.h"
#include "verbs.h"

namespace query {

// Turns the avoid options into one flag per sector number. A verb adds avoid_options() to the
// options it lets split take, then hands the split words to read_avoid. The list, the marks and
// the busted ports only ever set flags, so what is given adds up. A result of -1 means go on; any
// other is the exit status, its reason already told.
const std::vector<Option>& avoid_options() {
    static const std::vector<Option> o = {{"--avoid", true}, {"--avoid-marked", false}, {"--avoid-busted", false}};
    return o;
}

int read_avoid(const char* verb, const Words& words, routes::Avoid& avoid, bool& any) {
    avoid = routes::Avoid{};
    any = words.has("--avoid") || words.has("--avoid-marked") || words.has("--avoid-busted");
    if (words.has("--avoid")) {
        std::istringstream list(words.options.at("--avoid"));
        std::string item;
        int n = 0;
        while (std::getline(list, item, ',')) {
            if (!sector_number(item, n))
                return usage_error(verb, "--avoid takes sector numbers (1 to 1000) apart by commas, not " +
                                             words.options.at("--avoid"));
            avoid[size_t(n)] = true;
        }
        // An empty value gives getline no item at all, so the check in the loop never runs and n
        // is still 0.
        if (n == 0) return usage_error(verb, "--avoid takes sector numbers (1 to 1000) apart by commas");
    }
    // A list alone needs nothing from the game, so its files are opened only for the other two
    // options.
    if (!words.has("--avoid-marked") && !words.has("--avoid-busted")) return -1;
    Game game;
    if (int s = game.open(words, {"sec", "prt"}); s >= 0) return s;
    if (words.has("--avoid-marked")) {
        game::MarkTable t;
        game::read_marks(game.name().c_str(), t);
        for (int s = 1; s <= game::kMaxSector; ++s)
            if (t[size_t(s)].flags & game::kMarkAvoid) avoid[size_t(s)] = true;
    }
    if (words.has("--avoid-busted")) {
        for (int s = 1; s <= game::kMaxSector; ++s) {
            game::sec r;
            game::port p;
            if (game::read_sec(game.file("sec"), s, r) && r.Ports[0] > 0 &&
                game::read_port(game.file("prt"), r.Ports[0], p) && p.Bust != 0)
                avoid[size_t(s)] = true;
        }
    }
    return -1;
}

}  // namespace query
