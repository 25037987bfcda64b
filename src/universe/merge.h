// A team's exported documents put together into one: what one knows and the
// others do not is taken whole, what several know keeps the first's record,
// and every difference between them is listed, never settled by a guess.
#pragma once
#include <string>
#include <vector>

namespace universe {

struct MergeInput {
    std::string name;  // how the document is named in conflicts and the summary
    std::string text;  // the document
};

struct MergeResult {
    std::string document;                // the merged document, as export writes one
    int known = 0;                       // sectors known in it
    std::vector<int> added;              // for each input after the first: known sectors it added
    std::vector<std::string> conflicts;  // "sector 12: warps 40, 100 in a.json; 41, 100 in b.json"
};

// Merges the documents in their order, the first one's busted flags, path,
// ship pages and saved maps kept. Notes are kept from all (the same text of
// a sector once), renumbered in sector order; marks are joined. False, with
// the input's name and the refusal in why, when an input is no document.
bool merge_documents(const std::vector<MergeInput>& in, MergeResult& out, std::string& why);

// "TEAM.json: 412 sectors known (+98 from THEIRS.json), 3 conflicts".
std::string merge_summary(const std::string& out_name, const std::vector<MergeInput>& in, const MergeResult& r);

}  // namespace universe
