// Helpers for the machine-side tests: a temporary current directory, the
// text screen as strings, and running code on the scripted machine.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/script/script_run.h"
#include "platform/video.h"
#include "support/game_fixture.h"

namespace machine {

using fixture::TempDir;

// Row of the 80 x 25 text screen, trailing blanks dropped.
inline std::string row(int r) {
    std::string s;
    for (const pc::TextCell& c : pc::video().text[r]) s += static_cast<char>(c.ch);
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The whole text screen, rows joined by "\n", trailing empty rows dropped.
inline std::string screen() {
    std::string all;
    int last = -1;
    for (int r = 0; r < pc::kTextRows; ++r)
        if (!row(r).empty()) last = r;
    for (int r = 0; r <= last; ++r) all += row(r) + "\n";
    return all;
}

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
