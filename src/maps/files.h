// The two files of saved maps: the map index (Game + ".Map", one 80-byte
// description record per map) and the saved map files (Game + ".m" + its
// number, the 450 bytes of the grid). Both are rewritten whole, never in place.
#pragma once
#include <cstddef>
#include <cstdint>

namespace navik {

constexpr int kMaxMaps = 10;        // maps listed per game
constexpr int kDesBytes = 80;       // one index record: text, zero, padding
constexpr int kMapFileBytes = 450;  // 225 little-endian int16 cells, X-major
constexpr int kMapFileName = 15;    // room for Game + ".m" + a digit + zero

// Game + ".Map".
void index_name(char* out, size_t size);
// Game + ".m" + k in decimal.
void map_file_name(int k, char* out, size_t size);

// Reads whole records from the start of the index, at most ten, into Des;
// the slots from the count on are emptied. A record with no zero byte reads
// as its first 79 characters. Returns the count, or -1 when the index does
// not open for update (also a missing index; Des is then all empty).
int read_index(char Des[kMaxMaps][kDesBytes]);
// Adds one record after the index's bytes as they stand, creating the index.
bool append_index(const char* Des);
// Makes the index hold exactly the first n slots.
bool write_index(const char Des[kMaxMaps][kDesBytes], int n);

// The grid as a map file holds it, and back. Only the first n bytes of a
// file are laid over the grid: a short file changes the leading cells only.
void encode_grid(uint8_t out[kMapFileBytes]);
void decode_grid(const uint8_t in[kMapFileBytes], size_t n);

}  // namespace navik
