// navik-query merge: a team's exported documents put together into one
// document of their own, which import makes a game of.
#include <cstdio>
#include <string>
#include <utility>

#include "universe/merge.h"
#include "verbs.h"

namespace query {

// Reads the named documents whole, in the order given, merges them in memory and writes the result
// to --out. An unreadable document or a failed merge ends the verb before anything is written.
int merge(const std::vector<std::string>& words) {
    Words w;
    if (!split("merge", words, {{"--out", true}, {"--conflicts", false}}, w)) return 2;
    if (w.plain.size() < 2) return usage_error("merge", "needs two documents or more");
    if (!w.has("--out")) return usage_error("merge", "needs --out TEAM.json, the document to write");
    const std::string& out = w.options.at("--out");
    // Checked before the reading, and it also rules out an empty name, which write_out would take
    // as standard output.
    if (int s = refuse_game_file_out("merge", out); s >= 0) return s;
    std::vector<universe::MergeInput> in;
    for (const std::string& file : w.plain) {
        std::string text;
        if (!read_document(file, text)) return 1;
        in.push_back({file, std::move(text)});
    }
    universe::MergeResult r;
    std::string why;
    if (!universe::merge_documents(in, r, why)) {
        complain(why);
        return 1;
    }
    // The summary and the conflicts go to standard output only once the document is written, so a
    // summary means there is a file.
    if (int s = write_out(out, r.document); s != 0) return s;
    std::printf("%s\n", universe::merge_summary(out, in, r).c_str());
    if (w.has("--conflicts"))
        for (const std::string& c : r.conflicts) std::printf("%s\n", c.c_str());
    return 0;
}

}  // namespace query
