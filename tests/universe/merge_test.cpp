// Merging a team's documents: a table of small merges, each read back from
// the merged document as import reads it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "universe/game_json.h"
#include "universe/merge.h"

namespace {

using Json = nlohmann::ordered_json;

// One merge and what is expected of it. The order of docs matters: where two documents differ, the
// record of the earlier one stays.
struct Case {
    const char* what;
    std::vector<std::string> docs;  // named a.json, b.json, c.json
    // The count after a plus sign is of sectors that document was first to make known. In the case
    // of three documents, c.json knows 2, 3 and 4, but b.json already brought 2, so c.json gets
    // +2.
    const char* summary;
    // The complete list in its order, so an empty one asserts that nothing conflicted. Warps
    // listed in another order and differing busted flags must not appear here.
    std::vector<std::string> conflicts;
    // Checks on the merged document.
    std::vector<std::pair<std::string, Json>> at;  // JSON pointer, value there
};

// The body is one or more members without a comma at either end. The format is put first here
// because import refuses a document that lacks it.
std::string doc(const std::string& body) { return R"({"format":1,)" + body + "}"; }

TEST(Merge, SmallMergesReadBackAsImportReadsThem) {
    // The case on renumbering shows the order: sector 3 comes first and its note becomes 1, sector
    // 9 gets 2 and 3 for the notes of a.json and 4 for the one b.json adds, and the loose note
    // comes last as 5. The text "both" stands in both documents and is kept once.
    const Case cases[] = {
        {"a sector known in one only is taken whole, with its port and planet",
         {doc(R"("sectors":[{"sector":1,"known":true,"warps":[2]}])"),
          doc(R"("sectors":[{"sector":2,"known":true,"warps":[1],"port":1,"planet":1,"area":"Far"}],
                 "ports":[{"port":1,"class":3,"bust":1,"name":"Their port"}],
                 "planets":[{"planet":1,"sector":2,"name":"Rock"}])")},
         "team.json: 2 sectors known (+1 from b.json), 0 conflicts",
         {},
         {{"/sectors/1/sector", 2}, {"/sectors/1/area", "Far"}, {"/sectors/1/port", 1},
          {"/ports/0/name", "Their port"}, {"/ports/0/bust", 0}, {"/planets/0/name", "Rock"},
          {"/planets/0/sector", 2}}},
        {"an unknown record gives way to a known one",
         {doc(R"("sectors":[{"sector":1,"known":true,"warps":[2]},{"sector":2,"known":false,"area":"?"}])"),
          doc(R"("sectors":[{"sector":2,"known":true,"warps":[1,3]}])")},
         "team.json: 2 sectors known (+1 from b.json), 0 conflicts",
         {},
         {{"/sectors/1/warps", Json::array({1, 3})}}},
        {"differences are listed, the first record kept",
         {doc(R"("sectors":[{"sector":5,"known":true,"warps":[6,7],"port":1}],"ports":[{"port":1,"class":2}])"),
          doc(R"("sectors":[{"sector":5,"known":true,"warps":[7,8],"port":1}],"ports":[{"port":1,"class":3}])")},
         "team.json: 1 sector known (+0 from b.json), 2 conflicts",
         {"sector 5: warps 6, 7 in a.json; 7, 8 in b.json", "sector 5: port class 2 in a.json; port class 3 in b.json"},
         {{"/sectors/0/warps", Json::array({6, 7})}}},
        {"the same warps in another order are no conflict",
         {doc(R"("sectors":[{"sector":5,"known":true,"warps":[6,7]}])"),
          doc(R"("sectors":[{"sector":5,"known":true,"warps":[7,6]}])")},
         "team.json: 1 sector known (+0 from b.json), 0 conflicts", {}, {}},
        {"notes kept from both, the same text once, renumbered in sector order",
         {doc(R"("sectors":[{"sector":9,"known":true,"warps":[3],"notes":[{"note":7,"text":"mine"},{"note":8,"text":"both"}]}],
                 "loose_notes":[{"note":2,"text":"loose"}])"),
          doc(R"("sectors":[{"sector":3,"known":true,"warps":[9],"notes":[{"note":1,"text":"theirs on 3"}]},
                            {"sector":9,"known":true,"warps":[3],"notes":[{"note":4,"text":"both"},{"note":5,"text":"their 9"}]}])")},
         "team.json: 2 sectors known (+1 from b.json), 0 conflicts",
         {},
         {{"/sectors/0/notes/0", Json({{"note", 1}, {"text", "theirs on 3"}})},
          {"/sectors/1/notes", Json::array({Json({{"note", 2}, {"text", "mine"}}), Json({{"note", 3}, {"text", "both"}}),
                                            Json({{"note", 4}, {"text", "their 9"}})})},
          {"/loose_notes/0", Json({{"note", 5}, {"text", "loose"}})}}},
        {"marks joined, a second text listed",
         {doc(R"("sectors":[{"sector":1,"known":true,"warps":[2]}],"marks":[{"sector":1,"marks":["avoid"],"text":"mine"}])"),
          doc(R"("sectors":[{"sector":1,"known":true,"warps":[2]}],"marks":[{"sector":1,"marks":["home"],"text":"theirs"},
                                                                          {"sector":4,"marks":["base"]}])")},
         "team.json: 1 sector known (+0 from b.json), 1 conflict",
         {"sector 1: mark text \"mine\" in a.json; \"theirs\" in b.json"},
         {{"/marks/0", Json({{"sector", 1}, {"marks", Json::array({"avoid", "home"})}, {"text", "mine"}})},
          {"/marks/1", Json({{"sector", 4}, {"marks", Json::array({"base"})}, {"text", ""}})}}},
        {"busted flags, the path and the ship page are the first's",
         {doc(R"("sectors":[{"sector":1,"known":true,"warps":[2],"port":1}],"ports":[{"port":1,"class":1,"bust":1}],
                 "path":[1,2],"ship":["my ship"])"),
          doc(R"("sectors":[{"sector":1,"known":true,"warps":[2],"port":1}],"ports":[{"port":1,"class":1,"bust":0}],
                 "path":[2,1],"ship":["their ship"])")},
         "team.json: 1 sector known (+0 from b.json), 0 conflicts",
         {},
         {{"/ports/0/bust", 1}, {"/path", Json::array({1, 2})}, {"/ship", Json::array({"my ship"})}}},
        {"three documents, each adding",
         {doc(R"("sectors":[{"sector":1,"known":true,"warps":[2]}])"),
          doc(R"("sectors":[{"sector":2,"known":true,"warps":[3]},{"sector":1,"known":true,"warps":[2]}])"),
          doc(R"("sectors":[{"sector":3,"known":true,"warps":[1]},{"sector":4,"known":true,"warps":[1]},
                            {"sector":2,"known":true,"warps":[4]}])")},
         "team.json: 4 sectors known (+1 from b.json, +2 from c.json), 1 conflict",
         {"sector 2: warps 3 in b.json; 4 in c.json"},
         {{"/sectors/1/warps", Json::array({3})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<universe::MergeInput> in;
        // Names the inputs a.json, b.json and so on by position. These names are not opened as
        // files; they appear in the summary and in the conflict lines, which is why the expected
        // texts can rely on them.
        for (size_t i = 0; i < c.docs.size(); ++i) in.push_back({std::string(1, char('a' + i)) + ".json", c.docs[i]});
        universe::MergeResult r;
        std::string why;
        // Stops the test here, because without a merged document the checks below would have
        // nothing to parse.
        ASSERT_TRUE(universe::merge_documents(in, r, why)) << why;
        EXPECT_EQ(universe::merge_summary("team.json", in, r), c.summary);
        EXPECT_EQ(r.conflicts, c.conflicts);
        universe::GameFiles g;
        universe::Refusal refused;
        // Puts the result through the importer as well, so a merge that wrote a duplicate sector
        // or a number out of range would fail even where no pointer looks.
        EXPECT_TRUE(universe::import_json(r.document, "team", g, refused)) << refused.line();
        const Json merged = Json::parse(r.document);
        for (const auto& [pointer, value] : c.at) {
            // The numbers in a pointer are positions in a list counted from 0, not sector or note
            // numbers. In the case on renumbering, /sectors/0 is sector 3, because the merged
            // sectors are in order of number.
            const Json::json_pointer p(pointer);
            // Checked first because at() throws when nothing is there. This way a missing place
            // fails with the pointer and the whole document in the message.
            ASSERT_TRUE(merged.contains(p)) << pointer << "\n" << r.document;
            EXPECT_EQ(merged.at(p), value) << pointer;
        }
    }
}

TEST(Merge, ADocumentThatDoesNotFitIsRefusedByName) {
    // The first document fits and the second names a sector past 1000, so the refusal has to come
    // from b.json although a.json was read without complaint.
    std::vector<universe::MergeInput> in = {{"a.json", doc(R"("sectors":[])")},
                                            {"b.json", doc(R"("sectors":[{"sector":1001}])")}};
    universe::MergeResult r;
    std::string why;
    EXPECT_FALSE(universe::merge_documents(in, r, why));
    // The text after the file's name is the same line import gives for a sector of 1001; the merge
    // puts the input's name in front so that a team can tell whose document to mend.
    EXPECT_EQ(why, "b.json: $.sectors[0].sector: 1001 is outside 1 to 1000, the sectors there are");
}

}  // namespace
