// Merging exported documents record by record. Each input is first read as
// import reads it, so only documents that fit the game's files are merged.
#include "universe/merge.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "data/marks.h"
#include "data/records.h"
#include "universe/game_json.h"

namespace universe {

namespace {

using Json = nlohmann::ordered_json;

// list_of hands out a reference, so the empty answer has to be an object that outlives the call.
const Json kEmptyList = Json::array();

// A missing key or a value that is no array reads as an empty list, so callers loop without
// checking. Otherwise the result refers into obj and is good only as long as obj is.
const Json& list_of(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_array() ? *it : kEmptyList;
}

// An absent or non-integer value gives 0, which the merge also reads as "none" for a sector's port
// and planet.
int int_of(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number_integer() ? it->get<int>() : 0;
}

bool known(const Json& s) {
    auto it = s.find("known");
    return it != s.end() && it->is_boolean() && it->get<bool>();
}

// One input's records by number.
struct Doc {
    std::string name;
    Json json;
    // These point into json above, so a filled Doc must stay where it is and its json must not
    // change. merge_documents sizes its vector up front for this reason, and edits copies of the
    // records.
    std::map<int, const Json*> sectors, ports, planets;
    std::map<int, const Json*> marks;

    // -1 means that no record has this number, as with port 0. It stays apart from class 0, which
    // is also what a record without an integer class gives.
    int port_class(int port) const {
        auto it = ports.find(port);
        return it == ports.end() ? -1 : int_of(*it->second, "class");
    }
};

// Takes its own copy to sort: 7, 3 becomes "3, 7", and an empty list "none".
std::string numbers(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    std::string s;
    for (int n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s.empty() ? "none" : s;
}

// Sorted and without repeats, so that two inputs compare equal whenever they list the same warps:
// 5, 2, 5 and 2, 5 both give 2, 5.
std::vector<int> warps_of(const Json& s) {
    std::vector<int> w;
    for (const Json& v : list_of(s, "warps")) w.push_back(v.get<int>());
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
}

std::string class_text(int c) { return c < 0 ? "no port" : "port class " + std::to_string(c); }

}  // namespace

// A refused input leaves out empty. A refusal of the merged document at the end leaves
// out.document empty, though the counts and conflicts are already filled in.
bool merge_documents(const std::vector<MergeInput>& in, MergeResult& out, std::string& why) {
    out = MergeResult{};
    std::vector<Doc> docs(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        GameFiles check;
        Refusal refused;
        // Only the verdict counts here; check is dropped. It has to come before Json::parse, which
        // throws on malformed text, and before the typed reads further down, which throw on a
        // value of the wrong type.
        if (!import_json(in[i].text, "team", check, refused)) {
            why = in[i].name + ": " + refused.line();
            return false;
        }
        Doc& d = docs[i];
        d.name = in[i].name;
        d.json = Json::parse(in[i].text);
        for (const Json& s : list_of(d.json, "sectors")) d.sectors[int_of(s, "sector")] = &s;
        for (const Json& p : list_of(d.json, "ports")) d.ports[int_of(p, "port")] = &p;
        for (const Json& p : list_of(d.json, "planets")) d.planets[int_of(p, "planet")] = &p;
        for (const Json& m : list_of(d.json, "marks")) d.marks[int_of(m, "sector")] = &m;
    }
    if (docs.empty()) {
        why = "no documents";
        return false;
    }
    const Doc& first = docs[0];

    // Which input's record each sector takes: the first that knows it, else
    // the first that has one.
    std::map<int, size_t> taken;
    // Say input 0 has sector 5 but doesn't know it, while inputs 1 and 2 both do: 0 is entered
    // first, 1 replaces it, and 2 changes nothing because the record taken is then a known one.
    for (size_t i = 0; i < docs.size(); ++i)
        for (const auto& [n, s] : docs[i].sectors) {
            auto it = taken.find(n);
            if (it == taken.end()) taken[n] = i;
            else if (!known(*docs[it->second].sectors.at(n)) && known(*s)) it->second = i;
        }
    // One count for each input after the first: input i counts in added[i - 1].
    out.added.assign(docs.size() > 1 ? docs.size() - 1 : 0, 0);

    // Conflicts: every input that knows a sector against the one it takes.
    for (const auto& [n, from] : taken) {
        const Json& kept = *docs[from].sectors.at(n);
        // A known record would have been preferred, so if the one taken isn't known, no input
        // knows the sector.
        if (!known(kept)) continue;
        ++out.known;
        // The input taken is the first that knows it: the one that added it.
        if (from > 0) ++out.added[from - 1];
        // Inputs before from needn't be looked at: none of them knows the sector, or it would have
        // been taken.
        for (size_t j = from + 1; j < docs.size(); ++j) {
            auto it = docs[j].sectors.find(n);
            if (it == docs[j].sectors.end() || !known(*it->second)) continue;
            const std::string where = "sector " + std::to_string(n) + ": ";
            if (warps_of(kept) != warps_of(*it->second))
                out.conflicts.push_back(where + "warps " + numbers(warps_of(kept)) + " in " + docs[from].name + "; " +
                                        numbers(warps_of(*it->second)) + " in " + docs[j].name);
            // Port numbers mean something only within their own document, so the classes are
            // compared instead.
            const int a = docs[from].port_class(int_of(kept, "port")),
                      b = docs[j].port_class(int_of(*it->second, "port"));
            if (a != b)
                out.conflicts.push_back(where + class_text(a) + " in " + docs[from].name + "; " + class_text(b) +
                                        " in " + docs[j].name);
        }
    }

    // Ports and planets: the first input's keep their numbers, the others'
    // follow them, each with the sector that brought it.
    Json ports = list_of(first.json, "ports"), planets = list_of(first.json, "planets");
    // The map is ordered, so its last key is the highest number: with ports 1 and 4 the next is 5,
    // and the gap isn't filled.
    int next_port = first.ports.empty() ? 1 : first.ports.rbegin()->first + 1;
    int next_planet = first.planets.empty() ? 1 : first.planets.rbegin()->first + 1;

    // Notes: each sector's texts from all inputs, the same text once.
    std::vector<std::string> note_texts;
    // Notes are numbered afresh from 1 across the whole merged document. A text standing in two
    // sectors gets a number for each.
    auto note_number = [&](const std::string& text) {
        note_texts.push_back(text);
        return int(note_texts.size());
    };
    std::set<std::string> all_texts;

    Json sectors = Json::array();
    for (const auto& [n, from] : taken) {
        // A copy, since the numbers in it are rewritten below while the maps still point at the
        // original.
        Json s = *docs[from].sectors.at(n);
        if (from > 0) {
            s.erase("unread");  // its other numbers name the other input's records
            if (const int p = int_of(s, "port"); p > 0) {
                auto it = docs[from].ports.find(p);
                if (it != docs[from].ports.end()) {
                    Json port = *it->second;
                    port["port"] = next_port;
                    port["bust"] = 0;  // busted flags are the first input's
                    ports.push_back(port);
                    s["port"] = next_port++;
                } else {
                    // The number has no record in its own document; kept, it could name an
                    // unrelated port of the merged one.
                    s["port"] = 0;
                }
            }
            if (const int k = int_of(s, "planet"); k > 0) {
                auto it = docs[from].planets.find(k);
                if (it != docs[from].planets.end()) {
                    Json planet = *it->second;
                    planet["planet"] = next_planet;
                    planet["sector"] = n;
                    planets.push_back(planet);
                    s["planet"] = next_planet++;
                } else {
                    s["planet"] = 0;
                }
            }
        }
        std::vector<std::string> texts;
        // A linear search rather than a set, to keep the order of arrival. The taken record is
        // gathered first, so its notes come first when the list is cut to 8.
        auto gather = [&](const Json& record) {
            for (const Json& note : list_of(record, "notes")) {
                const std::string t = note.value("text", "");
                if (std::find(texts.begin(), texts.end(), t) == texts.end()) texts.push_back(t);
            }
        };
        gather(s);
        for (size_t j = 0; j < docs.size(); ++j)
            if (j != from && docs[j].sectors.count(n)) gather(*docs[j].sectors.at(n));
        if (texts.size() > 8) {
            out.conflicts.push_back("sector " + std::to_string(n) + ": " + std::to_string(texts.size()) +
                                    " notes, the record holds 8; the first 8 kept");
            texts.resize(8);
        }
        Json notes = Json::array();
        for (const std::string& t : texts) {
            all_texts.insert(t);
            notes.push_back({{"note", note_number(t)}, {"text", t}});
        }
        s["notes"] = notes;
        sectors.push_back(s);
    }
    Json loose = Json::array();
    for (const Doc& d : docs)
        for (const Json& note : list_of(d.json, "loose_notes")) {
            const std::string t = note.value("text", "");
            // insert fails for a text already placed in a sector or met in an earlier loose list,
            // so this loop must follow the sectors.
            if (!all_texts.insert(t).second) continue;
            loose.push_back({{"note", note_number(t)}, {"text", t}});
        }

    // Marks joined: every mark set anywhere, the first text given.
    std::map<int, std::pair<std::set<std::string>, std::pair<std::string, std::string>>> joined;
    for (const Doc& d : docs)
        for (const auto& [n, m] : d.marks) {
            auto& [words, text] = joined[n];
            for (const Json& w : list_of(*m, "marks")) words.insert(w.get<std::string>());
            const std::string t = m->value("text", "");
            if (t.empty()) continue;
            if (text.first.empty()) text = {t, d.name};
            else if (text.first != t)
                out.conflicts.push_back("sector " + std::to_string(n) + ": mark text \"" + text.first + "\" in " +
                                        text.second + "; \"" + t + "\" in " + d.name);
        }
    Json marks = Json::array();
    for (const auto& [n, m] : joined) {
        Json words = Json::array();
        // Written in this fixed order, not the set's alphabetical one; a word outside these four
        // is not carried over.
        for (const char* w : {"avoid", "home", "fighters", "base"})
            if (m.first.count(w)) words.push_back(w);
        marks.push_back({{"sector", n}, {"marks", words}, {"text", m.second.first}});
    }

    Json doc;
    doc["format"] = kFormat;
    doc["sectors"] = sectors;
    doc["loose_notes"] = loose;
    doc["ports"] = ports;
    doc["planets"] = planets;
    // These come from the first input alone, and a key it lacks stays out.
    for (const char* key : {"path", "ship", "standings", "version", "trailing", "maps"})
        if (auto it = first.json.find(key); it != first.json.end()) doc[key] = *it;
    if (!marks.empty()) doc["marks"] = marks;

    // Read back as import reads it and written as export writes it, so the
    // merged document is one that import takes.
    std::string name = first.json.value("game", "team");
    // The name comes from the document itself, so one that isn't allowed falls back to "team".
    if (!game::game_name_allowed(name.c_str(), game::kGameNameMax)) name = "team";
    GameFiles g;
    Refusal refused;
    if (!import_json(doc.dump(), name, g, refused)) {
        why = "the merged document: " + refused.line();
        return false;
    }
    out.document = export_json(g);
    return true;
}

std::string merge_summary(const std::string& out_name, const std::vector<MergeInput>& in, const MergeResult& r) {
    std::string s = out_name + ": " + std::to_string(r.known) + (r.known == 1 ? " sector known" : " sectors known");
    std::string from;
    // added[i] belongs to in[i + 1], as the first input adds nothing to itself. Two inputs may
    // give "out: 12 sectors known (+3 from b), 1 conflict"; a single input gives no brackets.
    for (size_t i = 0; i < r.added.size() && i + 1 < in.size(); ++i)
        from += (from.empty() ? "" : ", ") + std::string("+") + std::to_string(r.added[i]) + " from " + in[i + 1].name;
    if (!from.empty()) s += " (" + from + ")";
    const size_t c = r.conflicts.size();
    return s + ", " + std::to_string(c) + (c == 1 ? " conflict" : " conflicts");
}

}  // namespace universe
