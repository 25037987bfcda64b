// The 80 x 25 text screen read back as strings, trailing blanks dropped.
#pragma once
#include <string>
#include <vector>

#include "platform/video.h"

namespace textscreen {

// One row.
inline std::string row(int r) {
    std::string s;
    for (const pc::TextCell& c : pc::video().text[r]) s += static_cast<char>(c.ch);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Every row down to the last that shows something.
inline std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int r = 0; r < pc::kTextRows; ++r) out.push_back(row(r));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// Those rows, each ended by "\n".
inline std::string all() {
    std::string s;
    for (const std::string& r : rows()) s += r + "\n";
    return s;
}

}  // namespace textscreen
