// The open game's marks, kept while the game stays the same.
#include "data/own_marks.h"

#include <cstring>

#include "data/startup.h"
#include "platform/settings.h"

namespace navik {

namespace {

// Holds one game's marks in memory and reads them only when asked for. marks() reads again when
// Marks_Read is false or Game no longer matches Marks_Game; reload_marks forces that by clearing
// the flag.
game::MarkTable Marks_Of;
char Marks_Game[sizeof Game] = "";
bool Marks_Read = false;

}  // namespace

void marks_module_reset() {
    Marks_Of = game::MarkTable{};
    Marks_Game[0] = '\0';
    Marks_Read = false;
}

void reload_marks() {
    Marks_Read = false;
    marks();
}

const game::MarkTable& marks() {
    static const game::MarkTable kNone{};
    if (!pc::settings().extras) return kNone;
    if (!Marks_Read || std::strcmp(Marks_Game, Game) != 0) {
        // A refused name leaves the table empty and still counts as read, so it isn't tried again
        // until the name changes or a reload.
        game::read_marks(Game, Marks_Of);
        std::memcpy(Marks_Game, Game, sizeof Marks_Game);
        Marks_Read = true;
    }
    return Marks_Of;
}

bool store_mark(int Sector, const game::Mark& m) {
    if (!game::valid_sector(Sector)) return false;
    // What another navik wrote meanwhile is kept.
    reload_marks();
    // The change is made in a copy, so a failed write leaves the held table as it was.
    game::MarkTable next = Marks_Of;
    next[size_t(Sector)] = m;
    if (!game::write_marks(Game, next)) return false;
    Marks_Of = next;
    return true;
}

std::string marks_line(int Sector) {
    if (!game::valid_sector(Sector)) return "";
    const game::Mark& m = marks()[size_t(Sector)];
    if (m.empty()) return "";
    std::string s = "Marks : " + game::mark_words(m.flags);
    if (m.text[0] != '\0') s += (m.flags ? "  " : "") + std::string(m.text);
    return s;
}

}  // namespace navik
