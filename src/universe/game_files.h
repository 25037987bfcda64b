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

// The first of the game's files that is there (any case), or empty.
std::string existing_game_file(const std::string& name);

// How long a writer of a game's files waits for another program's folder
// lock (the saved maps hold it for a moment).
constexpr unsigned kLockWaitMs = 5000;

// Writes every file the game holds, and with replace removes the optional
// files it lacks; then navik's own: the marks, and the saved maps when the
// game carries them (the map files it lacks and an empty index removed). All
// as one set: every new file is written and flushed first, then under the
// folder lock they are renamed into place (the notes file before navik's
// own, the map index last), with a journal that makes a cut-short write
// complete at the next finish_game_files. So the folder holds the old game
// or the new one, never a mix. False, with the file and the reason in why,
// when it is not done.
bool write_game_files(const GameFiles& g, bool replace, std::string& why);

// Completes a write of the game's files that was cut short, under the folder
// lock: false when one is left that cannot be completed now.
bool finish_game_files(const std::string& name);

}  // namespace universe
