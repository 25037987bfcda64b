// Helpers for the machine-side tests: a temporary current directory, the
// text screen as strings, and running code on the scripted machine.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/script/script_run.h"
#include "platform/video.h"
#include "support/game_fixture.h"
#include "support/text_screen.h"

namespace machine {

using fixture::TempDir;

// The text screen: one row, or all rows each ended by "\n".
using textscreen::row;
inline std::string screen() { return textscreen::all(); }

inline std::string file_text(const std::string& name) {
    std::vector<uint8_t> b = fixture::read_file(name);
    return std::string(b.begin(), b.end());
}

inline pc::script::RunResult run(int (*entry)(), const std::string& script,
                                 uint64_t budget_ms = 3600000) {
    pc::script::RunOptions o;
    o.script_text = script;
    o.budget_ms = budget_ms;
    return pc::script::run_scripted(entry, o);
}

}  // namespace machine
