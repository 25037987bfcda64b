// A game's files as bytes, read whole from the current folder or written
// whole into it. The JSON document and the picture start from these.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace universe {

using Bytes = std::vector<uint8_t>;

struct GameFiles {
    std::string name;
    // Every game has these four (its notes file is what makes it a game).
    Bytes sec, prt, notes, plt;
    // These it may lack.
    std::optional<Bytes> pth, shp, trd, cfg;
    // navik's own files beside the game's, carried when there: the player's
    // marks (NAME.mrk), and the saved maps when asked for (read_saved_maps).
    std::optional<Bytes> mrk;
    struct SavedMaps {
        std::vector<Bytes> descriptions;  // one 80-byte index record each
        std::vector<Bytes> layouts;       // the map files, as many
    };
    std::optional<SavedMaps> maps;
};

constexpr int kSavedMapsMax = 10;
constexpr size_t kDescriptionBytes = 80;
constexpr size_t kLayoutBytes = 450;

// The saved maps: the index's whole records (the first ten) and each one's
// map file (a missing one reads as empty). False when there is no index.
bool read_saved_maps(GameFiles& g);

// The extensions of a game's files, the four it needs first.
inline const char* const kGameExts[] = {".not", ".prt", ".sec", ".plt", ".pth", ".shp", ".trd", ".cfg"};

// Reads the game's files; false, with "NAME.sec: no such file" or the like in
// why, when the name is refused or one of the four it needs is not there.
bool read_game_files(const std::string& name, GameFiles& out, std::string& why);

// The first of the game's files that is there (any case), or empty.
std::string existing_game_file(const std::string& name);

// Writes every file the game holds, each whole (a new file renamed into
// place), the notes file last, so that the game exists only once its other
// files are in place; with replace, the optional files it lacks are
// removed. Then navik's own: the marks, and the saved maps (the old index
// removed first, the map files, the index last, so a kill at any step
// leaves no index naming a layout it does not have). false, with the file
// in why, when a write fails.
bool write_game_files(const GameFiles& g, bool replace, std::string& why);

}  // namespace universe
