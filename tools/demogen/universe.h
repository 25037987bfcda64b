// The demo game: a random but reproducible universe and what a player has
// seen of it, in the game's file formats.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/marks.h"

namespace demogen {

struct Options {
    std::string name = "demo";
    uint64_t seed = 1;
    bool small = false;
    bool full = false;  // every sector known, each with a port: a stress game
};

// splitmix64: the same seed gives the same game on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t s_;
};

struct SectorData {
    std::vector<int> warps;   // sorted, at most 6
    bool known = false;
    int port = 0;
    int planet = 0;
    std::vector<int> notes;
    std::string area;
};

struct PortData {
    int sector = 0;
    int cls = 0;
    int bust = 0;
    std::string name;
};

struct PlanetData {
    int sector = 0;
    std::string name;
    std::vector<std::string> lines;  // up to 21
};

struct Universe {
    int size = 0;                      // sectors 1 to size exist
    std::vector<SectorData> sectors;   // index 0 to 1000
    std::vector<PortData> ports;       // index 0 is no port
    std::vector<PlanetData> planets;   // index 0 is no planet
    std::vector<std::string> notes;    // index = note number; 0 unused
    std::vector<int> path;
    std::vector<std::string> ship, standings, version;  // one record per line
    std::string version_tail;  // written after the version records, shorter than one
    // What demogen plants for the extras to show: dead ends, a one-way trap
    // (its entrance and the sector it leads to only), and the player's marks.
    std::vector<int> dead_ends;
    int trap = 0, trap_pocket = 0;
    game::MarkTable marks{};
};

Universe generate(const Options& o);

// Writes every file of the game and Gamename into the current folder.
bool write_game(const Universe& u, const std::string& name);

}  // namespace demogen
