// The files of saved maps: the map index (Game + ".Map", one 80-byte
// description record per map), the saved map files (Game + ".m" + its
// number, the 450 bytes of the grid) and, while a deletion is under way, its
// journal (Game + ".Mjn"). Every file is rewritten whole, never in place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dosfile.h"

namespace navik {

constexpr int kMaxMaps = 10;        // maps listed per game
constexpr int kDesBytes = 80;       // one index record: text, zero, padding
constexpr int kMapFileBytes = 450;  // 225 little-endian int16 cells, X-major
constexpr int kMapFileName = 15;    // room for Game + ".m" + a digit + zero

using Slots = char[kMaxMaps][kDesBytes];

// Game + ".Map".
void index_name(char* out, size_t size);
// Game + ".m" + k in decimal.
void map_file_name(int k, char* out, size_t size);

// Reads whole records from the start of the index, at most ten, into Des;
// the slots from the count on are emptied. A record with no zero byte reads
// as its first 79 characters. Returns the count, or -1 when the index does
// not open for update or is a link (also a missing index; Des is then all
// empty). whole, when given, tells whether the index's length is a whole
// number of records (true for a missing index).
int read_index(Slots& Des, bool* whole = nullptr);
// Adds one record after the index's bytes as they stand, creating the index.
bool append_index(const char* Des);

// The entry of that text among the Len listed: slot hint while it holds
// the text, else the one slot that does; -1 when none or more than one do.
int find_entry(const Slots& Des, int Len, int hint, const char* text);
// The slot of the map on the screen (Map_Name) among the Len listed: the
// slot it was loaded from or saved to while that slot still holds its
// description, else the one slot whose description is Map_Name's whole text;
// -1 when there is none (or more than one, or the map was deleted).
int current_slot(const Slots& Des, int Len);

// Holds the lock on the maps of the folder while it lives, after waiting up
// to a second and a half for another program to let it go. busy: another
// program still holds it. Where the folder cannot be locked at all, the
// maps are used without it, as by the one program there.
class MapsLock {
public:
    MapsLock();
    ~MapsLock();
    MapsLock(const MapsLock&) = delete;
    MapsLock& operator=(const MapsLock&) = delete;
    bool busy() const { return state_ == pc::FolderLock::Busy; }

private:
    pc::FolderLock state_;
};

// Deletes map k of the Len listed in Des (the index as it stands): its file
// goes, the later maps move one number down, and the index loses record k.
// A journal written first lets finish_delete complete a deletion cut short,
// so the maps are either all as before or all as after. Call with the lock
// held. False, with errno, when it is not complete.
bool delete_map(const Slots& Des, int Len, int k);
// Completes a deletion cut short, if its journal is there; every map command
// calls it first, with the lock held. False, with errno, when one is left
// that cannot be completed now.
bool finish_delete();

// Fuzzers and tests: told after each change of the maps that went through,
// with the lock still held: map slot added, written over, or deleted.
enum class MapsChange { Added, Replaced, Deleted };
using MapsWatch = void (*)(MapsChange change, int slot);
void set_maps_watch(MapsWatch watch);  // nullptr: none
void maps_changed(MapsChange change, int slot);

// The grid as a map file holds it, and back. Only the first n bytes of a
// file are laid over the grid: a short file changes the leading cells only.
void encode_grid(uint8_t out[kMapFileBytes]);
void decode_grid(const uint8_t in[kMapFileBytes], size_t n);

}  // namespace navik
