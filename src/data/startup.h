// Program entry, the credits, and opening a game.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc { struct DosFile; }

namespace navik {

extern char Game[8];
extern pc::DosFile* Notes;
extern pc::DosFile* Ports;
extern pc::DosFile* Data;
extern pc::DosFile* Plnts;
extern int16_t Path[100];
extern int16_t Pl_Count;
extern int16_t Stardock;
extern int16_t Zero[3];
extern int16_t Port_Zeros[3];
extern int16_t Bust;
extern int16_t Busted[40];
extern int16_t Busted_Sectors[40];
extern int16_t Known;
extern char Map_Name[80];
// Map_Name's record in the map index: its slot, kSlotUnknown when not known
// (then its whole text finds it), kSlotDeleted once that map was deleted.
constexpr int16_t kSlotUnknown = -1;
constexpr int16_t kSlotDeleted = -2;
extern int16_t Map_Slot;

// A game's file name: the game name followed by ext (".sec", ".shp",
// ".Map", ".m3"), cut to fit size.
void file_name(char* out, size_t size, const char* name, const char* ext);

int main();             // the program; ends through pc::exit_program
void initial_screen();
int initialize();       // returns the lowest-numbered known sector

// Puts this module's globals back to their start values.
void startup_module_reset();
// Puts every global of the program back to its start value (tests), module
// by module.
void reset_program_state();

}  // namespace navik
