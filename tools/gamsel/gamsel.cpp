// gamsel: lists the games in the current folder and leaves the chosen one's
// name in Gamename. Status 0 only when Gamename was written. It talks
// through the streams it is given: a process's own, or the command
// interpreter's when it runs built in.
#include "gamsel/gamsel.h"

#include <dirent.h>
#include <strings.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/dosfile.h"

namespace gamsel {
namespace {

// Every game name of the folder: a notes file, its name in any case.
std::vector<std::string> list_games() {
    std::vector<std::string> games;
    DIR* d = opendir(".");
    if (!d) return games;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() < 5 || strcasecmp(n.c_str() + n.size() - 4, ".not") != 0) continue;
        std::string base = n.substr(0, n.size() - 4);
        if (!game::game_name_allowed(base.c_str(), game::kGameNameMax)) continue;
        bool dup = false;
        for (const auto& g : games) dup = dup || strcasecmp(g.c_str(), base.c_str()) == 0;
        if (!dup) games.push_back(base);
    }
    closedir(d);
    std::sort(games.begin(), games.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return games;
}

// Gamename that already holds these very bytes stays as it is: every reader
// sees the same, and no new file is made and flushed to disk at each start.
// Only a plain file that the write would have replaced counts: one the user
// may write (opened for update), in a folder the user may write; anything
// else goes to the write, which replaces it or says why not.
bool already_holds(const uint8_t (&b)[8]) {
#ifndef _WIN32
    if (::access(".", W_OK | X_OK) != 0) return false;
#endif
    pc::DosFile* f = pc::dos_fopen_plain("Gamename", "r+b");
    if (!f) return false;
    uint8_t got[sizeof b + 1];
    const size_t n = pc::dos_fread(got, 1, sizeof got, f);
    pc::dos_fclose(f);
    return n == sizeof b && std::memcmp(got, b, sizeof b) == 0;
}

bool write_gamename(const std::string& name) {
    uint8_t b[8] = {};
    std::memcpy(b, name.data(), std::min<size_t>(name.size(), 7));
    return already_holds(b) || pc::dos_write_whole("Gamename", b, sizeof b);
}

// One line of input without its line end; false at the end of input.
bool read_line(pc::ProgramStreams& io, std::string& line) {
    line.clear();
    if (!io.read_line(line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void say(pc::ProgramStreams& io, const std::string& text) { io.out(text.data(), text.size()); }

// The game an answer names, by its number in the list or its name in any case.
const std::string* named_game(const std::vector<std::string>& games, const std::string& answer) {
    bool digits = answer.size() <= 4 && answer.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        size_t n = std::strtoul(answer.c_str(), nullptr, 10);
        if (n >= 1 && n <= games.size()) return &games[n - 1];
    }
    for (const auto& g : games)
        if (strcasecmp(g.c_str(), answer.c_str()) == 0) return &g;
    return nullptr;
}

}  // namespace

int run(pc::ProgramStreams& io) {
    std::vector<std::string> games = list_games();
    std::string answer;
    if (games.empty()) {
        // navik clears the screen when gamsel ends: the message waits to be read.
        say(io, "No games in this folder. Press Enter to name one; Ctrl+C leaves.");
        read_line(io, answer);
        return 1;
    }
    say(io, "\nGames in this folder:\n\n");
    for (size_t i = 0; i < games.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "  %2zu  ", i + 1);
        say(io, number + games[i] + "\n");
    }

    const std::string* chosen = nullptr;
    while (!chosen) {
        say(io, "\nGame number or name (empty keeps the current game): ");
        if (!read_line(io, answer)) return 1;
        answer.erase(0, answer.find_first_not_of(" \t"));
        answer.erase(answer.find_last_not_of(" \t") + 1);
        if (answer.empty()) return 1;
        chosen = named_game(games, answer);
        if (!chosen) say(io, "No such game.\n");
    }
    if (!write_gamename(*chosen)) {
        // navik clears the screen when gamsel ends: the reason waits to be read.
        say(io, std::string("Cannot write Gamename: ") + pc::dos_error_text(errno) + ". Press Enter.");
        read_line(io, answer);
        return 1;
    }
    return 0;
}

}  // namespace gamsel
