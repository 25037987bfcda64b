// navik-query import: a game's files from a JSON document, the only writer
// of game files besides demogen. A document that does not fit is refused
// whole, before any file is written.
#include <cerrno>
#include <cstdio>
#include <string>

#include "data/records.h"
#include "platform/dosfile.h"
#include "universe/game_files.h"
#include "universe/game_json.h"
#include "verbs.h"

namespace query {


int import_game(const std::vector<std::string>& words) {
    Words w;
    if (!split("import", words, {{"--game", true}, {"--replace", false}}, w)) return 2;
    if (w.plain.size() != 1) return usage_error("import", "names one document (FILE.json, or - for standard input)");
    if (!w.has("--game")) return usage_error("import", "needs --game NAME, the game to write");
    const std::string& name = w.options.at("--game");
    if (!game::game_name_allowed(name.c_str(), game::kGameNameMax))
        return usage_error("import", "--game: not a game name (1 to 7 letters, digits or DOS name marks)");

    const std::string& file = w.plain[0];
    std::string text;
    if (!read_document(file, text)) return 1;
    // A write of this game cut short is completed before it is looked at.
    if (!universe::finish_game_files(name)) {
        complain(game::set_journal_name(name) + ": an earlier import of " + name + " cannot be completed: " +
                 pc::dos_error_text(errno));
        return 1;
    }
    if (!w.has("--replace")) {
        if (const std::string there = universe::existing_game_file(name); !there.empty()) {
            complain("game " + name + " is there (" + there + "); --replace writes over it");
            return 1;
        }
    }
    universe::GameFiles g;
    universe::Refusal refused;
    if (!universe::import_json(text, name, g, refused)) {
        complain(file + ": " + refused.line());
        return 1;
    }
    std::string why;
    if (!universe::write_game_files(g, w.has("--replace"), why)) {
        complain(why);
        return 1;
    }
    return 0;
}

}  // namespace query
