// A set of files in the current folder replaced together: every new file is
// written and flushed first, then, under the folder lock, a journal names the
// renames and removals that put the set in place, so a crash at any step
// leaves the old set or, once the journal is complete, the new one. The next
// program that calls dos_finish_set completes a set whose writer stopped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// One file of a set: its DOS name and its new content, or no content for a
// file the set no longer has (removed when it is there).
struct SetFile {
    std::string name;
    const std::vector<uint8_t>* content = nullptr;
};

enum class SetResult {
    Done,     // the new set is in place
    Refused,  // nothing changed: a new file could not be written, or the lock is held
    Pending,  // the set is decided but a step failed: its journal stays for dos_finish_set
};

struct SetOutcome {
    SetResult result = SetResult::Done;
    std::string file;  // the file that failed
    int err = 0;       // its errno; EBUSY when another program holds the lock
};

// Replaces the set; journal is the DOS name of its journal (one per set, such
// as the game's name + ".Gjn"). Files are put in place in the order given.
// Waits up to lock_wait_ms for another program's lock; where the folder
// cannot be locked at all it goes on without.
SetOutcome dos_replace_set(const std::string& journal, const std::vector<SetFile>& files, unsigned lock_wait_ms);

// Completes the set of that journal if one was cut short, and removes the new
// files of a writer that stopped before its journal was in place. Call with
// the folder lock held (or where it cannot be held). False, with errno, when a
// journal is left that cannot be completed now.
bool dos_finish_set(const std::string& journal);

}  // namespace pc
