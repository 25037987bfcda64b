// The saved-maps dialogue: the save question and description, and the load
// chooser with its DELETE box.
#pragma once
#include "maps/files.h"

namespace navik {

// What the save dialogue settled: the map to write over (Slot, with Des
// empty), or a new map under the description Des (Slot -1); neither when
// nothing is to be saved.
struct SaveChoice {
    int Slot = -1;
    char Des[kDesBytes] = {};
    bool any() const { return Slot >= 0 || Des[0] != '\0'; }
};

// Asks what to save, drawn over the map. Nothing is written.
SaveChoice save_dialogue();

// Lets the user choose a map, or delete one. On return Name (kMapFileName
// bytes) holds the map file to read, or is empty when there is nothing to
// load. A choice sets Map_Name.
void load_dialogue(char* Name);

// The failure of a save, a deletion or a load, said on the top strip: what
// (such as "Map not saved"), then why, from errno (as a read's when reading).
void say_failure(const char* what, int err, bool reading = false);

// Why an index that is there did not open for update, from the errno of
// read_index: read-only, or kNoIndex.
int index_refusal(int err);

// Reasons said with say_failure besides those of errno.
enum MapsFailure {
    kInUse = -1,       // another program holds the maps' lock
    kDamaged = -2,     // the index's length is no whole number of records
    kNoIndex = -3,     // the index is there but does not open
    kFull = -4,        // ten maps already
    kChanged = -5,     // the map chosen is no longer where it was
    kUnfinished = -6,  // a deletion cut short cannot be completed
    kReadOnly = -7,    // the index is there but may not be written
};

}  // namespace navik
