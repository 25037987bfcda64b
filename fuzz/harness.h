// What every fuzz target shares: a sound small game to damage, whole navik
// runs on the scripted machine, pairex runs, and the checks that a run ended
// normally. A failed check calls the failure handler: in a fuzzer it aborts,
// so the input is kept as a crash; the replay tests report it instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;  // file name -> contents

constexpr char kGame[] = "fz";
std::string part(const char* ext);  // the game's file with this extension

// The small demo game (and its Gamename), made once per process.
const Files& base_game();

// A whole file's bytes; empty when it does not open.
Bytes read_bytes(const std::string& name);

// Empties the current folder and writes the files into it.
void put_files(const Files& files);

// Called when a check fails; the default prints the message and aborts.
using FailHandler = void (*)(const std::string& message);
void set_fail_handler(FailHandler handler);
void check(bool ok, const std::string& message);

// Runs navik whole on the current folder with the script (mouse: 0, 1 or 2)
// and checks that it ended normally, kept the map model sound and wrote no
// game file.
void run_navik(const std::string& script, int mouse);

// Runs pairex on the current folder and checks its status and output: CR LF
// lines whose pair entries name sectors 1 to 1000, or a message and 1.
void run_pairex();

// A fixed input for the per-file targets: past the credits, the game named
// at navik's own question (gamsel is not in reach), then a walk over the map
// with the given command letters typed at every step, each followed by two
// "y" keys and Enter; the letter D stands for a LOAD that deletes map 0.
std::string walk_script(const std::string& letters, bool keyboard);

// The whole-program input: a flags byte, then sections of a tag byte, a
// 16-bit length (low byte first) and that many bytes, each a game file or
// the input script (see whole.cpp).
enum Section : uint8_t {
    kSec, kPrt, kNot, kPlt, kPth, kShp, kTrd, kCfg, kGamename, kMapIndex, kMapFile, kScript,
    kSections
};
Bytes encode_sections(uint8_t flags, const std::vector<std::pair<Section, Bytes>>& sections);

}  // namespace fuzz
