// gamsel: lists the games in the current folder and leaves the chosen one's
// name in Gamename. Status 0 only when Gamename was written.
#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "data/records.h"
#include "platform/dosfile.h"

namespace {

constexpr cli::Usage kUsage{
    "gamsel", "",
    "Lists the games in the current folder and asks for one by number or name;\n"
    "writes its name into Gamename and ends with 0. An empty answer keeps the\n"
    "current game and ends with 1."};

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

bool write_gamename(const std::string& name) {
    uint8_t b[8] = {};
    std::memcpy(b, name.data(), std::min<size_t>(name.size(), 7));
    return pc::dos_write_whole("Gamename", b, sizeof b);
}

// One line of standard input without its line end; false at the end of input.
bool read_line(std::string& line) {
    line.clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') line += char(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return c != EOF || !line.empty();
}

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

// Ctrl+C ends gamsel as DOS ends a program at its line input: status 1,
// and Gamename, written only after an answer, stays as it was.
void broken(int) { _exit(1); }

}  // namespace

int main(int argc, char** argv) {
    if (int s = cli::no_arguments(kUsage, argc, argv); s >= 0) return s;
    struct sigaction sa {};
    sa.sa_handler = broken;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    std::vector<std::string> games = list_games();
    std::string answer;
    if (games.empty()) {
        // navik clears the screen when gamsel ends: the message waits to be read.
        std::printf("No games in this folder. Press Enter to name one; Ctrl+C leaves.");
        std::fflush(stdout);
        read_line(answer);
        return 1;
    }
    std::printf("\nGames in this folder:\n\n");
    for (size_t i = 0; i < games.size(); ++i) std::printf("  %2zu  %s\n", i + 1, games[i].c_str());

    const std::string* chosen = nullptr;
    while (!chosen) {
        std::printf("\nGame number or name (empty keeps the current game): ");
        std::fflush(stdout);
        if (!read_line(answer)) return 1;
        answer.erase(0, answer.find_first_not_of(" \t"));
        answer.erase(answer.find_last_not_of(" \t") + 1);
        if (answer.empty()) return 1;
        chosen = named_game(games, answer);
        if (!chosen) std::printf("No such game.\n");
    }
    if (!write_gamename(*chosen)) {
        std::printf("Cannot write Gamename.\n");
        return 1;
    }
    return 0;
}
