// The trade pair lister: golden and silver pairs of neighbouring ports.
#pragma once
#include <cstdint>
#include <string>

#include "data/records.h"

namespace pairex {

constexpr int kPortTable = 402;          // classes by port number; 400 and up stay 0
constexpr int kMaxPortRead = 399;
constexpr int kSectorTable = game::kMaxSector + 1;  // every sector, plus the end mark
constexpr int kNameMax = 8;  // Game holds a full 8-byte Gamename

struct sector_entry {
    int16_t Sector_no;   // 0 ends the table
    int16_t Ports[game::kPortsPerSector];
    int16_t Warp_to[game::kWarpsPerSector];
};

extern char Game[kNameMax + 1];
extern int16_t Port[kPortTable];
extern sector_entry Sectors[kSectorTable];
extern int16_t Count;

void add_sector(game::sec Sect, int Sector);
int gold_trade(int From);
int silver_trade(int From);

// Builds the tables and appends both lists to out (line ends CR LF); a
// message goes to err and the result is 1 when a file is missing.
int initialize(std::string& out, std::string& err);

// The whole program: reads Gamename, then initialize. Returns the status; a
// Gamename that is missing or names no usable game is reported in err and
// gives 1, with nothing listed.
int run(std::string& out, std::string& err);

}  // namespace pairex
