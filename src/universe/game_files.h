// A game's files as bytes, read whole from the current folder or written
// whole into it. The JSON document and the picture start from these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"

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

using game::kGameExts;

// The largest size of a game file (by its extension) that any reader can
// use: past it no record is reached.
size_t largest_useful_size(const char* ext);

// Reads the game's files; false, with "NAME.sec: no such file" or the like in
// why, when the name is refused, one of the four it needs is not there, or
// a file there cannot be read. Of a file longer than its largest useful
// size only that much is read; cut, when given, gets a line saying so.
bool read_game_files(const std::string& name, GameFiles& out, std::string& why,
                     std::vector<std::string>* cut = nullptr);

// When path names a file that belongs to a game in its folder (a game file,
// a saved map or its index, a journal; any case) or that folder's Gamename:
// that file's name as the folder has it, so that a writer can refuse it.
// Empty for any other path.
std::string names_game_file(const std::string& path);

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
