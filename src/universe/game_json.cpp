// The game's records as JSON, field by field through the record encoders,
// and a document back into records, refusing whatever does not fit them.
#include "universe/game_json.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/marks.h"
#include "data/records.h"
#include "platform/cp437.h"

namespace universe {

namespace {

using Json = nlohmann::ordered_json;

// Why build refuses a document: where in it, and what is wrong there.
struct Refused {
    // The path is in the form the importer builds it, such as $.sectors[3].warps[0], and the type
    // has no base class, so a handler for std::exception does not catch it.
    std::string path, reason;
};

// --- out ---------------------------------------------------------------------

Json text(const char* field) { return pc::cp437_to_utf8(std::string(field)); }

// A whole record of the file at offset, or all zero where the file ends
// before it, as the readers take it.
template <size_t N>
bool record_at(const Bytes& file, size_t offset, uint8_t (&out)[N]) {
    // Cleared before the length test, so a caller that ignores the result still gets an all-zero
    // record. export_sectors and note_text rely on this, while the port and planet exporters stop
    // on false.
    std::memset(out, 0, N);
    // A record cut off by the file's end counts as absent. Its leftover bytes differ from what the
    // document makes, so byte_runs carries them.
    if (offset + N > file.size()) return false;
    std::memcpy(out, file.data() + offset, N);
    return true;
}

// A file too short for the count reads as 0. A negative count is passed on as it is and makes the
// port and planet loops run zero times.
int16_t count_at_start(const Bytes& file) { return file.size() < 2 ? 0 : game::get_i16(file.data()); }

// A list up to its first 0, or up to a value outside lo to hi that only a
// damaged record holds (its bytes come back from the document's unread runs).
Json list_until_end(const int16_t* v, int n, int lo, int hi, int& end) {
    // end is left at the entry that stopped the list, so it is both the number of entries taken
    // and the index of the terminator. For 5, 9, 0, 7 the list is [5, 9] and end is 2, and
    // export_sectors then looks for leftovers from index 3.
    Json a = Json::array();
    for (end = 0; end < n && v[end] != 0 && v[end] >= lo && v[end] <= hi; ++end) a.push_back(v[end]);
    return a;
}

// A value the document's field holds, else 0 (the bytes come back as above).
int16_t within(int16_t v, int lo, int hi) { return v >= lo && v <= hi ? v : 0; }

// The places where a file's bytes differ from those the document's fields
// make, as runs of [offset, "hex"]: runs closer than a gap are joined, and
// the gap grows until the runs fit a list.
Json byte_runs(const Bytes& want, size_t size, const Bytes& made) {
    // Reads want up to size, which must not exceed its length. A byte past the end of made counts
    // as different even when it is zero.
    static const char kHex[] = "0123456789abcdef";
    std::vector<std::pair<size_t, size_t>> spans;  // [from, to)
    // Multiplying the gap by 4 must end: once it exceeds the file's size, all differences fall
    // into a single run. With the first gap of 16, differences at 10 and 20 join, since 20 - 11 is
    // 9, and give the span from 10 up to but not including 21.
    for (size_t gap = 16;; gap *= 4) {
        spans.clear();
        // The scan gives up as soon as there is one span too many, because that alone settles that
        // this gap fails. The spans are then incomplete, and the next round clears them.
        for (size_t i = 0; i < size && spans.size() <= size_t(kMaxEntries); ++i) {
            if (i < made.size() && want[i] == made[i]) continue;
            if (!spans.empty() && i - spans.back().second <= gap) spans.back().second = i + 1;
            else spans.push_back({i, i + 1});
        }
        // A scan stopped early has more than kMaxEntries spans, so leaving the loop here means the
        // whole file was covered.
        if (spans.size() <= size_t(kMaxEntries)) break;
    }
    Json runs = Json::array();
    // A joined run carries the equal bytes between its differences too. They are copied from want,
    // so writing the run back leaves them unchanged.
    for (const auto& [from, to] : spans) {
        std::string hex;
        hex.reserve(2 * (to - from));
        for (size_t i = from; i < to; ++i) {
            // High half first, as lay_unread reads it back: the byte 0x4f becomes "4f".
            hex += kHex[want[i] >> 4];
            hex += kHex[want[i] & 15];
        }
        runs.push_back(Json::array({from, hex}));
    }
    return runs;
}

// Declared here because the exporter needs the importer: export_unread rebuilds the files from the
// document to learn which bytes its fields fail to bring back.
void build(const Json& doc, GameFiles& g);

// Zeros inside the list stay, since an entry's place is its index in the record: 0, 7, 0 gives [0,
// 7]. The dropped ones come back because the importer starts from zeroed records.
Json without_trailing_zeros(const int16_t* v, int n) {
    while (n > 0 && v[n - 1] == 0) --n;
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

// A number below 1 has no record, and one past the file's end reads as zeros, so both give an
// empty text.
std::string note_text(const Bytes& notes, int n) {
    if (n < 1) return "";
    uint8_t b[game::kNoteBytes];
    record_at(notes, size_t(game::note_offset(n)), b);
    // The last byte is overwritten so that a record without a terminator still ends inside the
    // buffer. If that byte held something, the unread runs bring it back.
    b[game::kNoteBytes - 1] = 0;
    return reinterpret_cast<const char*>(b);
}

int note_records(const Bytes& notes) {
    // Note n ends where note n + 1 would start: the last one wholly in the file.
    int n = 0;
    while (size_t(game::note_offset(n + 2)) <= notes.size() && n < 32767) ++n;
    // The cap of 32767 in the loop keeps the result a valid index into the flags export_sectors
    // fills, however long the file is.
    return n;
}

// Cuts the file into fixed-size records, one text a record. What is left after the last whole
// record, always shorter than a record, goes to tail.
Json page(const Bytes& file, std::string& tail) {
    Json lines = Json::array();
    const size_t whole = file.size() / game::kTextRecordBytes;
    for (size_t i = 0; i < whole; ++i) {
        char line[game::kTextRecordBytes];
        std::memcpy(line, &file[i * game::kTextRecordBytes], sizeof line);
        // Ends a line that fills its whole record. The byte lost this way differs from the rebuilt
        // file and so ends up in the unread runs.
        line[sizeof line - 1] = 0;
        lines.push_back(text(line));
    }
    // Taken as raw bytes, zeros included, because the piece has no record layout to say where its
    // text ends.
    tail.assign(file.begin() + long(whole * game::kTextRecordBytes), file.end());
    return lines;
}

// The document with each record (a sector, a port, a note, a planet, a
// page line) on a line of its own, so that it reads, greps and compares
// record by record.
std::string one_record_a_line(const Json& doc) {
    // Only the top level is laid out here. Each value below it is dumped compactly, so a sector
    // with its notes stays on a single line.
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : doc.items()) {
        out += first ? "\n " : ",\n ";
        first = false;
        // Dumping the key as a JSON value adds its quotes and any escapes.
        out += Json(key).dump() + ": ";
        // The first entry decides for the whole list. Lists of numbers, such as the path, stay on
        // one line, and the test for empty must come before value[0] is read.
        if (!value.is_array() || value.empty() || !(value[0].is_object() || value[0].is_string())) {
            out += value.dump();
            continue;
        }
        out += "[";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? ",\n  " : "\n  ") + value[i].dump();
        out += "\n ]";
    }
    return out + "\n}\n";
}

// navik's own files beside the game's: the player's marks, and the saved
// maps when they were read.
void export_own(const GameFiles& g, Json& doc) {
    // The list is written even when no sector has a mark. An empty list makes the importer create
    // the file again, while a missing field leaves the game without one.
    if (g.mrk) {
        game::MarkTable t;
        game::decode_marks(g.mrk->data(), g.mrk->size(), t);
        Json marks = Json::array();
        // The table is indexed by sector number, so entry 0 belongs to no sector and is passed
        // over.
        for (int s = 1; s <= game::kMaxSector; ++s) {
            const game::Mark& m = t[size_t(s)];
            if (m.empty()) continue;
            Json j;
            j["sector"] = s;
            Json words = Json::array();
            // Walks the flag bits upward from bit 0 and stops at the first bit outside kMarkFlags,
            // so the flags must stay contiguous from bit 0. A new flag after a gap would not be
            // exported.
            for (uint16_t f = 1; f & game::kMarkFlags; f = uint16_t(f << 1))
                if (m.flags & f) words.push_back(game::mark_words(f));
            j["marks"] = words;
            j["text"] = text(m.text);
            marks.push_back(j);
        }
        doc["marks"] = marks;
    }
    if (g.maps) {
        Json maps = Json::array();
        // The same index is used for both lists, so they must be equally long. read_saved_maps
        // keeps them so by adding to both in one step.
        for (size_t k = 0; k < g.maps->layouts.size(); ++k) {
            const Bytes& d = g.maps->descriptions[k];
            const Bytes& b = g.maps->layouts[k];
            std::string des(d.begin(), d.end());
            // Cuts at the first zero. Without one, find gives npos and the minimum becomes 79, the
            // longest description the importer accepts.
            des.resize(std::min(des.find('\0'), kDescriptionBytes - 1));
            Json cells = Json::array();
            for (size_t x = 0; x < 15; ++x) {
                Json column = Json::array();
                for (size_t y = 0; y < 15; ++y) {
                    // The file is stored column by column, 15 cells of 2 bytes each. Cell x = 1, y
                    // = 2 is at byte 34, and the last cell, 14 and 14, at 448, which fills the 450
                    // bytes.
                    const size_t at = 30 * x + 2 * y;
                    // A cell whose two bytes are not both in the file is written as kNone, so a
                    // missing map file, read as empty, becomes a grid of kNone.
                    column.push_back(at + 1 < b.size() ? game::get_i16(&b[at]) : int16_t(game::kNone));
                }
                cells.push_back(column);
            }
            Json j;
            // The importer accepts no other number here than the entry's place in the list, so the
            // entries cannot be renumbered or reordered by this field.
            j["map"] = k;
            j["description"] = pc::cp437_to_utf8(des);
            j["cells"] = cells;
            maps.push_back(j);
        }
        doc["maps"] = maps;
    }
}

// One exporter a record kind, as the importer has one reader a kind.

// Every sector record that holds anything; named marks the notes a sector
// names, so the rest go out as loose notes.
Json export_sectors(const GameFiles& g, std::vector<bool>& named) {
    Json sectors = Json::array();
    for (int n = 1; n <= game::kMaxSector; ++n) {
        uint8_t b[game::kSecBytes], canon[game::kSecBytes];
        record_at(g.sec, size_t(game::sector_offset(n)), b);
        game::sec r;
        game::decode_sec(b, r);
        game::encode_sec(r, canon);
        // The test is on the record encoded again from its fields, not on the raw bytes. Bytes the
        // fields do not bring back do not get a sector listed; they are left to the unread runs.
        if (std::all_of(canon, canon + sizeof canon, [](uint8_t c) { return c == 0; })) continue;
        Json s;
        s["sector"] = n;
        // The ordered document keeps fields in the order they are first set, so this fixes the
        // place of known before area. Its value is replaced once the warps have been listed.
        s["known"] = r.Warp_to[0] != 0;
        s["area"] = text(r.Area);
        // A negative number goes out as 0, since the importer refuses it in this field. The
        // rebuilt record then differs, and the original bytes travel as an unread run.
        s["port"] = within(r.Ports[0], 0, 32767);
        s["planet"] = within(r.Planets[0], 0, 32767);
        int warps_end, notes_end;
        s["warps"] = list_until_end(r.Warp_to, game::kWarpsPerSector, 1, game::kMaxSector, warps_end);
        // This must agree with the exported list, not with the raw record: read_sector refuses a
        // document where they differ. A first warp outside the map is not 0, yet leaves the list
        // empty and the sector not known.
        s["known"] = warps_end > 0;
        Json notes = Json::array();
        // Stops at the first zero or negative number, leaving notes_end at the terminator as
        // list_until_end does.
        for (notes_end = 0; notes_end < game::kNotesPerSector && r.Notes[notes_end] > 0; ++notes_end) {
            const int k = r.Notes[notes_end];
            // The loop's condition keeps k within 1 to 32767, so it fits the 32768 flags set up by
            // export_json.
            if (k > 0) named[size_t(k)] = true;
            Json note;
            note["note"] = k;
            // A note named by several sectors is written out with its text at each of them. The
            // importer accepts the repeats because they all come from the same record and so are
            // equal.
            note["text"] = pc::cp437_to_utf8(note_text(g.notes, k));
            notes.push_back(note);
        }
        s["notes"] = notes;
        Json unread;
        // Collects what lies behind a list's terminator. The entry at end is skipped, because it
        // is the terminator itself; a list that reaches the last entry or fills the record leaves
        // nothing.
        const auto after = [](const int16_t* v, int n, int end) {
            return end + 1 < n ? without_trailing_zeros(v + end + 1, n - end - 1) : Json::array();
        };
        // Only the first port and the first planet have fields of their own, so their leftovers
        // start at index 1, while warps and notes start after their lists.
        const Json parts[][2] = {
            {"ports", without_trailing_zeros(r.Ports + 1, game::kPortsPerSector - 1)},
            {"planets", without_trailing_zeros(r.Planets + 1, game::kPlanetsPerSector - 1)},
            {"warps", after(r.Warp_to, game::kWarpsPerSector, warps_end)},
            {"notes", after(r.Notes, game::kNotesPerSector, notes_end)},
        };
        for (const auto& [key, list] : parts)
            if (!list.empty()) unread[key.get<std::string>()] = list;
        // An ordinary record has no leftovers and gets no unread field at all.
        if (!unread.empty()) s["unread"] = unread;
        sectors.push_back(s);
    }
    return sectors;
}

// The notes no sector names.
Json export_loose_notes(const GameFiles& g, const std::vector<bool>& named) {
    Json loose = Json::array();
    // Goes by the records in the file, not by their texts, so empty notes are listed too. The
    // highest number listed is what sets the length of the rebuilt notes file.
    for (int k = 1, last = note_records(g.notes); k <= last; ++k) {
        if (named[size_t(k)]) continue;
        Json note;
        note["note"] = k;
        note["text"] = pc::cp437_to_utf8(note_text(g.notes, k));
        loose.push_back(note);
    }
    return loose;
}

Json export_ports(const GameFiles& g) {
    // Both the count and the file's length bound the list. Records beyond the count are not listed
    // as ports and come back through the unread runs.
    Json ports = Json::array();
    for (int k = 1; k <= count_at_start(g.prt); ++k) {
        uint8_t b[game::kPortBytes];
        // A count larger than the file can hold ends the list here, at the last whole record. The
        // count's own bytes then differ from the rebuilt ones and are kept as a run.
        if (!record_at(g.prt, size_t(game::port_offset(k)), b)) break;
        game::port p;
        game::decode_port(b, p);
        Json j;
        j["port"] = k;
        j["class"] = p.Class;
        j["bust"] = p.Bust;
        j["name"] = text(p.Name);
        ports.push_back(j);
    }
    return ports;
}

Json export_planets(const GameFiles& g) {
    Json planets = Json::array();
    // The stored count is one more than the highest planet number, because record 0 is counted
    // too: a count of 4 means planets 1, 2 and 3.
    for (int n = 1; n < count_at_start(g.plt); ++n) {
        uint8_t b[game::kPlanetBytes];
        if (!record_at(g.plt, size_t(game::planet_offset(int16_t(n))), b)) break;
        game::planet p;
        game::decode_planet(b, p);
        Json j;
        j["planet"] = n;
        // A sector number off the map becomes 0, which the importer takes as none. The original
        // bytes follow in the unread runs.
        j["sector"] = within(p.Sector, 0, game::kMaxSector);
        j["name"] = text(p.Name);
        // Empty lines are dropped from the end only. One between two others stays, or those after
        // it would move up on import.
        int lines = game::kPlanetLines;
        while (lines > 0 && p.Line[lines - 1][0] == 0) --lines;
        Json l = Json::array();
        for (int i = 0; i < lines; ++i) l.push_back(text(p.Line[i]));
        j["lines"] = l;
        planets.push_back(j);
    }
    return planets;
}

// The path, and the ship, standings and version pages with what follows
// their text.
void export_path_and_pages(const GameFiles& g, Json& doc) {
    if (g.pth) {
        // Starts as zeros, so a path file shorter than 200 bytes reads as one that ends early. An
        // odd last byte is not taken as half an entry.
        int16_t path[100] = {};
        for (size_t i = 0; i < 100 && 2 * i + 1 < g.pth->size(); ++i)
            path[i] = within(game::get_i16(&(*g.pth)[2 * i]), 0, game::kMaxSector);
        // An empty path still gets its field, which is how the importer tells a path file of zeros
        // from no path file.
        doc["path"] = without_trailing_zeros(path, 100);
    }
    Json trailing;
    const std::pair<const char*, const std::optional<Bytes>*> pages[] = {
        {"ship", &g.shp}, {"standings", &g.trd}, {"version", &g.cfg}};
    for (const auto& [key, file] : pages) {
        if (!*file) continue;
        std::string tail;
        // Set even when the file has no whole line, so an empty page file comes back as an empty
        // file and not as a missing one.
        doc[key] = page(**file, tail);
        // The tail may hold zeros, which become U+0000. read_page allows them here, though not in
        // the lines.
        if (!tail.empty()) trailing[key] = pc::cp437_to_utf8(tail);
    }
    if (!trailing.empty()) doc["trailing"] = trailing;
}

// Every byte the fields do not make again: a record navik never reads
// (the planet file's record 0), the bytes after a text's end, values
// outside the fields' ranges, a file's length.
Json export_unread(const GameFiles& g, const Json& doc) {
    // The comparison uses the importer itself, so any byte it would not restore shows up as a
    // difference, whatever the cause.
    Json unread = Json::object();
    GameFiles made;
    try {
        // The document must already hold all the fields of the game's files and not yet an unread
        // field. What is built here is then what the fields make on their own.
        build(doc, made);
    } catch (const Refused& r) {
        // A refusal here is a disagreement between exporter and importer, not a mistake in a
        // user's document. It is rethrown as a standard exception because Refused is not one.
        throw std::logic_error("export made a document that import refuses: " + r.path + ": " + r.reason);
    }
    const struct {
        const char* key;
        const Bytes* want;
        const Bytes* made;
    } files[] = {
        {"sec", &g.sec, &made.sec},
        {"prt", &g.prt, &made.prt},
        {"not", &g.notes, &made.notes},
        {"plt", &g.plt, &made.plt},
        {"pth", g.pth ? &*g.pth : nullptr, made.pth ? &*made.pth : nullptr},
        {"shp", g.shp ? &*g.shp : nullptr, made.shp ? &*made.shp : nullptr},
        {"trd", g.trd ? &*g.trd : nullptr, made.trd ? &*made.trd : nullptr},
        {"cfg", g.cfg ? &*g.cfg : nullptr, made.cfg ? &*made.cfg : nullptr},
    };
    // Stands in for a file the importer did not make, so that all of its bytes count as different.
    static const Bytes kNone;
    for (const auto& f : files) {
        if (!f.want) continue;
        const Bytes& m = f.made ? *f.made : kNone;
        // Past its largest useful size a file is never read, nor kept.
        const size_t size = std::min(f.want->size(), largest_useful_size((std::string(".") + f.key).c_str()));
        // Bytes are compared up to the original's size only. Where the rebuilt file is longer, the
        // surplus is dealt with by the size entry below.
        Json runs = byte_runs(*f.want, size, m);
        // Equal length and no differing byte: the fields say everything, and the file is not
        // mentioned.
        if (size == m.size() && runs.empty()) continue;
        Json entry = Json::object();
        // Needed even without a differing byte. If the notes file ends before a note some sector
        // names, the rebuilt file is longer, and only this size cuts it back.
        if (size != m.size()) entry["size"] = size;
        if (!runs.empty()) entry["bytes"] = std::move(runs);
        unread[f.key] = std::move(entry);
    }
    return unread;  // the rebuilt files go before the document is written out
}

}  // namespace

// The order of the calls matters: the sectors mark the notes they name before the loose notes are
// listed, and the unread bytes are worked out after all the fields they are compared with.
std::string export_json(const GameFiles& g) {
    Json doc;
    doc["format"] = kFormat;
    doc["game"] = g.name;
    // One flag for each number from 0 to 32767, indexed by the note's number itself.
    std::vector<bool> named(32768, false);
    doc["sectors"] = export_sectors(g, named);
    doc["loose_notes"] = export_loose_notes(g, named);
    doc["ports"] = export_ports(g);
    doc["planets"] = export_planets(g);
    export_path_and_pages(g, doc);
    if (Json unread = export_unread(g, doc); !unread.empty()) doc["unread"] = std::move(unread);
    // Added after the comparison, which covers the game's own eight files. Marks and maps
    // therefore have no unread bytes.
    export_own(g, doc);
    return one_record_a_line(doc);
}

// --- in ----------------------------------------------------------------------

namespace {

// Being noreturn, it lets the readers below go on as if the check had passed, without a return
// after each refusal. import_json catches what it throws.
[[noreturn]] void refuse(const std::string& path, const std::string& reason) { throw Refused{path, reason}; }

std::string at(const std::string& path, const char* key) { return path + "." + key; }
// A literal 0 as the second argument would fit both overloads, as an index and as a null pointer,
// so callers with a constant index write size_t(0).
std::string at(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The words carry their article because they are set into sentences such as "is a list, not an
// object".
const char* kind(const Json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "true or false";
    if (v.is_null()) return "null";
    return "a number";
}

// Called first on each object that is read. It refuses a value that is no object and any unknown
// field, so a misspelt name is reported instead of being dropped without a word.
void only(const Json& obj, const std::string& path, std::initializer_list<const char*> keys) {
    if (!obj.is_object()) refuse(path, std::string("is ") + kind(obj) + ", not an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; }))
            refuse(at(path, key.c_str()), "no such field here");
    }
}

// The pointer leads into the document and lasts as long as it does. A field that is there with the
// value null is not absent: it gives a pointer, and the type check that follows refuses it.
const Json* optional(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json& required(const Json& obj, const std::string& path, const char* key) {
    const Json* v = optional(obj, key);
    if (!v) refuse(at(path, key), "missing");
    return *v;
}

// Both bounds are included. what ends the message, as in "40000 is outside -32768 to 32767, a
// 16-bit number".
int number(const Json& v, const std::string& path, int lo, int hi, const char* what) {
    if (v.is_number_float()) {
        // Past 64 bits the parser gives a float: out of range, not a fraction.
        const double x = v.get<double>();
        // Any value written as a fraction is refused, even 3.0. The limit of 9.2e18 lies just
        // under the largest signed 64-bit number, about 9.22e18, to tell huge whole numbers from
        // real fractions.
        refuse(path, std::fabs(x) >= 9.2e18 ? "number out of range" : "is " + v.dump() + ", not a whole number");
    }
    if (!v.is_number_integer()) refuse(path, std::string("is ") + kind(v) + ", not a whole number");
    // Above the signed 64-bit range a number is unsigned; read as signed it would wrap.
    const bool is_unsigned = v.is_number_unsigned();
    // For a signed value u stays 0, so the upper test on u below passes and only i decides.
    const uint64_t u = is_unsigned ? v.get<uint64_t>() : 0;
    // The clamp keeps the conversion from wrapping. 18446744073709551615 would otherwise turn into
    // -1 and pass wherever -1 is allowed.
    const int64_t i = is_unsigned ? int64_t(std::min<uint64_t>(u, INT64_MAX)) : v.get<int64_t>();
    // Made from the value before the clamp, so the message shows the number the document really
    // holds.
    const std::string n = is_unsigned ? std::to_string(u) : std::to_string(i);
    const bool inside = u <= uint64_t(INT64_MAX) && i >= lo && i <= hi;
    if (!inside)
        refuse(path, n + " is outside " + std::to_string(lo) + " to " + std::to_string(hi) + ", " + what);
    // The range was given as two ints, so the value fits an int by now.
    return int(i);
}

// The bounds for fields that take any value a 16-bit entry can hold, as opposed to those limited
// to real sectors or record numbers.
constexpr int kI16Lo = -32768, kI16Hi = 32767;

// holds is the middle of the message: nine warps give "9 entries, the record holds 6". The value
// is returned so that a call can stand where the list is used.
const Json& list(const Json& v, const std::string& path, size_t max, const char* holds) {
    if (!v.is_array()) refuse(path, std::string("is ") + kind(v) + ", not a list");
    if (v.size() > max)
        refuse(path, std::to_string(v.size()) + " entries, " + holds + " " + std::to_string(max));
    return v;
}

// A text for a field of field_bytes bytes: at most field_bytes - 1 characters
// and its zero; whole, with any byte, for a trailing piece.
std::string bytes_of(const Json& v, const std::string& path, size_t max_chars, bool may_hold_zero = false) {
    if (!v.is_string()) refuse(path, std::string("is ") + kind(v) + ", not a text");
    std::string b;
    uint32_t bad = 0;
    // Converted before it is measured, because the limit is in bytes of the record. An accented e
    // takes two bytes in UTF-8 but one in code page 437.
    if (!pc::utf8_to_cp437(v.get<std::string>(), b, bad)) {
        char u[16];
        std::snprintf(u, sizeof u, "U+%04X", unsigned(bad));
        refuse(path, std::string("holds ") + u + ", which code page 437 lacks");
    }
    // Readers of a record stop at the first zero, so the rest of such a text would be lost. A
    // trailing piece is kept by length and may hold one.
    if (!may_hold_zero && b.find('\0') != std::string::npos) refuse(path, "holds U+0000, which would end the text");
    if (b.size() > max_chars)
        refuse(path, std::to_string(b.size()) + " characters, the field holds " + std::to_string(max_chars));
    return b;
}

// Writes no terminator and checks no length. The field must have been zeroed, and the text must
// come from bytes_of with a limit that leaves room for the zero.
void put_text(char* field, const std::string& b) { std::memcpy(field, b.data(), b.size()); }

struct NoteTexts {
    // Sorted by number, so the last entry gives build the highest note and with it the length of
    // the notes file.
    std::map<int, std::pair<std::string, std::string>> texts;  // number -> text, where it was given
    // The same text given again is accepted and the first place is kept. A different one is
    // refused with both places named, since the file has a single record for the number.
    void add(int n, const std::string& text, const std::string& path) {
        auto [it, fresh] = texts.try_emplace(n, text, path);
        if (!fresh && it->second.first != text)
            refuse(path, "note " + std::to_string(n) + " has another text at " + it->second.second);
    }
};

// Entries the list does not reach keep what they held, which is zero in the records passed here.
// Callers check the list's length first; the bound on n merely guards the array.
void fill(int16_t* v, int n, const Json& list_v, const std::string& path, int lo, int hi, const char* what) {
    for (size_t i = 0; i < list_v.size() && int(i) < n; ++i)
        v[i] = int16_t(number(list_v[i], at(path, i), lo, hi, what));
}

void read_sector(const Json& s, const std::string& path, Bytes& sec, std::map<int, std::string>& seen,
                 NoteTexts& notes) {
    only(s, path, {"sector", "known", "area", "port", "planet", "warps", "notes", "unread"});
    const int n = number(required(s, path, "sector"), at(path, "sector"), 1, game::kMaxSector,
                         "the sectors there are");
    // seen remembers where each sector was first given, so that the message can name both places.
    // Without this a second entry would overwrite the first one's record.
    if (auto [it, fresh] = seen.try_emplace(n, path); !fresh)
        refuse(at(path, "sector"), "sector " + std::to_string(n) + " again, first at " + it->second);
    // Starting from zeros gives absent fields their value, ends the texts and terminates the
    // lists.
    game::sec r{};
    if (const Json* a = optional(s, "area")) put_text(r.Area, bytes_of(*a, at(path, "area"), sizeof r.Area - 1));
    if (const Json* p = optional(s, "port")) r.Ports[0] = int16_t(number(*p, at(path, "port"), 0, kI16Hi, "a port number"));
    if (const Json* p = optional(s, "planet"))
        r.Planets[0] = int16_t(number(*p, at(path, "planet"), 0, kI16Hi, "a planet number"));
    int warps = 0, note_count = 0;
    if (const Json* w = optional(s, "warps")) {
        const std::string wp = at(path, "warps");
        list(*w, wp, 6, "the record holds");
        // The lowest value is 1 because a 0 inside the list would end it early for the readers of
        // the record.
        fill(r.Warp_to, game::kWarpsPerSector, *w, wp, 1, game::kMaxSector, "the sectors there are");
        warps = int(w->size());
    }
    if (const Json* ns = optional(s, "notes")) {
        const std::string np = at(path, "notes");
        list(*ns, np, 8, "the record holds");
        for (size_t i = 0; i < ns->size(); ++i) {
            const std::string ip = at(np, i);
            const Json& note = (*ns)[i];
            only(note, ip, {"note", "text"});
            const int k = number(required(note, ip, "note"), at(ip, "note"), 1, kI16Hi, "a note number");
            r.Notes[i] = int16_t(k);
            // A note may be named without its text. It then adds nothing to the notes, so the name
            // alone does not lengthen the notes file.
            if (const Json* t = optional(note, "text"))
                notes.add(k, bytes_of(*t, at(ip, "text"), game::kNoteBytes - 1), at(ip, "text"));
        }
        note_count = int(ns->size());
    }
    // The record has no such entry, so the value is only checked against the warps. Editing it
    // alone in a document leads to a refusal, not to a changed sector.
    if (const Json* k = optional(s, "known")) {
        if (!k->is_boolean()) refuse(at(path, "known"), std::string("is ") + kind(*k) + ", not true or false");
        if (k->get<bool>() != (warps > 0))
            refuse(at(path, "known"), warps > 0 ? "false, but the sector has warps (a known sector is one with a warp)"
                                                : "true, but the sector has no warp (a known sector is one with a warp)");
    }
    // Read after the lists, because their lengths decide where the leftovers go. With two warps
    // they start at index 3, and index 2 stays 0 as the end of the list.
    if (const Json* u = optional(s, "unread")) {
        const std::string up = at(path, "unread");
        only(*u, up, {"ports", "planets", "warps", "notes"});
        struct Rest {
            const char* key;
            int16_t* v;
            int room;
        } rests[] = {{"ports", r.Ports + 1, game::kPortsPerSector - 1},
                     {"planets", r.Planets + 1, game::kPlanetsPerSector - 1},
                     {"warps", r.Warp_to + warps + 1, game::kWarpsPerSector - warps - 1},
                     {"notes", r.Notes + note_count + 1, game::kNotesPerSector - note_count - 1}};
        for (const Rest& rest : rests) {
            const Json* v = optional(*u, rest.key);
            if (!v) continue;
            const std::string rp = at(up, rest.key);
            // The room is -1 when a list fills its record. Without the clamp that would become a
            // huge limit; with it only an empty list passes.
            list(*v, rp, size_t(std::max(rest.room, 0)), "room left in the record after the list and its end:");
            // Leftovers go back as they were found, so the whole 16-bit range is allowed, not just
            // numbers of real sectors or records.
            fill(rest.v, rest.room, *v, rp, kI16Lo, kI16Hi, "a 16-bit number");
        }
    }
    // build has already sized the file for all sectors, and n was checked against the same limit,
    // so the record lies inside it.
    game::encode_sec(r, &sec[size_t(game::sector_offset(n))]);
}

// Either part may be missing. With a tail alone the file consists of just that piece, too short to
// hold a line.
Bytes read_page(const Json* lines, const Json* tail, const std::string& path, const std::string& tail_path) {
    Bytes b;
    if (lines) {
        list(*lines, path, 32767, "a file of at most");
        b.assign(lines->size() * game::kTextRecordBytes, 0);
        for (size_t i = 0; i < lines->size(); ++i) {
            const std::string t = bytes_of((*lines)[i], at(path, i), game::kTextRecordBytes - 1);
            game::encode_text_record(t, &b[i * game::kTextRecordBytes]);
        }
    }
    if (tail) {
        // The tail must be shorter than a record. A longer one would be read as a further line at
        // the next export and so change its meaning.
        const std::string t = bytes_of(*tail, tail_path, game::kTextRecordBytes - 1, true);
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

// The player's marks and the saved maps, navik's own files.
void build_own(const Json& doc, GameFiles& g) {
    if (const Json* ms = optional(doc, "marks")) {
        list(*ms, "$.marks", game::kMaxSector, "a game has at most");
        game::MarkTable t{};
        std::map<int, std::string> seen;
        for (size_t i = 0; i < ms->size(); ++i) {
            const std::string ip = at("$.marks", i);
            const Json& m = (*ms)[i];
            only(m, ip, {"sector", "marks", "text"});
            const int s = number(required(m, ip, "sector"), at(ip, "sector"), 1, game::kMaxSector, "the sectors there are");
            if (auto [it, fresh] = seen.try_emplace(s, ip); !fresh)
                refuse(at(ip, "sector"), "sector " + std::to_string(s) + " again, first at " + it->second);
            game::Mark& mark = t[size_t(s)];
            if (const Json* ws = optional(m, "marks")) {
                const std::string wp = at(ip, "marks");
                list(*ws, wp, 4, "a sector has at most");
                for (size_t j = 0; j < ws->size(); ++j) {
                    const Json& w = (*ws)[j];
                    // A value that is no text takes the same way out as an unknown word, since
                    // both give 0.
                    const uint16_t f = w.is_string() ? game::mark_flag(w.get<std::string>()) : 0;
                    if (f == 0) refuse(at(wp, j), "is " + w.dump() + ", not avoid, home, fighters or base");
                    // Giving the same word twice sets the same bit again and changes nothing.
                    mark.flags |= f;
                }
            }
            if (const Json* tx = optional(m, "text"))
                put_text(mark.text, bytes_of(*tx, at(ip, "text"), game::kMarkTextMax));
        }
        // Set for an empty list too, so the file is then written with no marks in it rather than
        // left out.
        g.mrk = game::encode_marks(t);
    }
    if (const Json* ms = optional(doc, "maps")) {
        list(*ms, "$.maps", kSavedMapsMax, "a game keeps at most");
        GameFiles::SavedMaps maps;
        for (size_t i = 0; i < ms->size(); ++i) {
            const std::string ip = at("$.maps", i);
            const Json& m = (*ms)[i];
            only(m, ip, {"map", "description", "cells"});
            // The field may be left out, but if given it must equal the entry's index, as both
            // bounds are i. The place in the list is what numbers the map file when it is written.
            if (const Json* k = optional(m, "map"))
                number(*k, at(ip, "map"), int(i), int(i), "the map's place in the list");
            Bytes des(kDescriptionBytes, 0);
            if (const Json* d = optional(m, "description")) {
                const std::string b = bytes_of(*d, at(ip, "description"), kDescriptionBytes - 1);
                std::copy(b.begin(), b.end(), des.begin());
            }
            Bytes layout(kLayoutBytes, 0);
            // The 225 cells of the 15 by 15 grid start as kNone, not 0, so columns that are short
            // or missing are filled with the same value the exporter gives an absent cell.
            for (size_t c = 0; c < 225; ++c) game::put_i16(&layout[2 * c], int16_t(game::kNone));
            const std::string cp = at(ip, "cells");
            const Json& cells = list(required(m, ip, "cells"), cp, 15, "the grid has");
            for (size_t x = 0; x < cells.size(); ++x) {
                // Checking each column's length before its cells are written keeps the offset at
                // 448 or less, inside the 450 bytes.
                const Json& column = list(cells[x], at(cp, x), 15, "a column has");
                for (size_t y = 0; y < column.size(); ++y)
                    game::put_i16(&layout[30 * x + 2 * y],
                                  int16_t(number(column[y], at(at(cp, x), y), kI16Lo, kI16Hi, "a 16-bit number")));
            }
            maps.descriptions.push_back(std::move(des));
            maps.layouts.push_back(std::move(layout));
        }
        g.maps = std::move(maps);
    }
}

// The bytes the fields do not make, laid over the files they made: each
// file cut or grown (with zeros) to its size, then its runs written in.
void lay_unread(const Json& u, GameFiles& g) {
    only(u, "$.unread", {"sec", "prt", "not", "plt", "pth", "shp", "trd", "cfg"});
    const std::pair<const char*, Bytes*> required[] = {
        {"sec", &g.sec}, {"prt", &g.prt}, {"not", &g.notes}, {"plt", &g.plt}};
    const std::pair<const char*, std::optional<Bytes>*> optional_files[] = {
        {"pth", &g.pth}, {"shp", &g.shp}, {"trd", &g.trd}, {"cfg", &g.cfg}};
    const auto lay = [](const Json& entry, const std::string& path, const char* key, Bytes& file) {
        only(entry, path, {"size", "bytes"});
        // Serves as the limit for both the size and the offsets, so a document cannot ask for a
        // file larger than its format can use.
        const int largest = int(largest_useful_size((std::string(".") + key).c_str()));
        // The size comes before the runs, because they are checked against the file's length. A
        // file that must grow gets its room here.
        if (const Json* size = optional(entry, "size"))
            file.resize(size_t(number(*size, at(path, "size"), 0, largest, "the sizes such a file can use")));
        const Json* runs = optional(entry, "bytes");
        if (!runs) return;
        const std::string rp = at(path, "bytes");
        list(*runs, rp, size_t(kMaxEntries), "a document holds at most");
        for (size_t i = 0; i < runs->size(); ++i) {
            const std::string ip = at(rp, i);
            const Json& run = (*runs)[i];
            list(run, ip, 2, "a run is an offset and its bytes:");
            // list checks just the upper limit of two, so a run with one entry or none is caught
            // here.
            if (run.size() != 2) refuse(ip, "is not an offset and its bytes");
            const size_t from = size_t(number(run[0], at(ip, size_t(0)), 0, largest, "the offsets such a file has"));
            if (!run[1].is_string()) refuse(at(ip, size_t(1)), std::string("is ") + kind(run[1]) + ", not a text");
            const std::string& hex = run[1].get_ref<const std::string&>();
            if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                refuse(at(ip, size_t(1)), "is not bytes in hexadecimal");
            // The end may touch the file's length but not pass it. In a 200-byte file two bytes at
            // 198 fit, and two bytes at 199 are refused.
            if (from + hex.size() / 2 > file.size())
                refuse(ip, "reaches past the file's end at " + std::to_string(file.size()));
            // Setting bit 0x20 turns a capital into its small letter, so F and f both give 15.
            // This holds for hexadecimal digits alone, and the check above let nothing else
            // through.
            const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
            // The digits come in pairs, as the even length was checked: "4F" becomes 4 * 16 + 15,
            // or 79. Where runs overlap, the later one wins.
            for (size_t k = 0; k < hex.size(); k += 2)
                file[from + k / 2] = uint8_t(nibble(hex[k]) << 4 | nibble(hex[k + 1]));
        }
    };
    for (const auto& [key, file] : required)
        if (const Json* e = optional(u, key)) lay(*e, at("$.unread", key), key, *file);
    for (const auto& [key, file] : optional_files)
        if (const Json* e = optional(u, key)) {
            // An unread entry is enough to make an optional file exist. It starts empty and gets
            // its length from the entry's size.
            if (!*file) *file = Bytes{};
            lay(*e, at("$.unread", key), key, **file);
        }
}

// Ports and planets: numbered records, the files as long as the highest
// number asks; numbers not given are empty records.
void read_ports(const Json& doc, GameFiles& g) {
    // The path is stored with each record for the message about a number given twice. The sorted
    // keys make the last one the highest.
    std::map<int, std::pair<game::port, std::string>> ports;
    if (const Json* ps = optional(doc, "ports")) {
        list(*ps, "$.ports", 32767, "a port file holds at most");
        for (size_t i = 0; i < ps->size(); ++i) {
            const std::string ip = at("$.ports", i);
            const Json& p = (*ps)[i];
            only(p, ip, {"port", "class", "bust", "name"});
            const int k = number(required(p, ip, "port"), at(ip, "port"), 1, kI16Hi, "a port number");
            game::port r{};
            if (const Json* c = optional(p, "class")) r.Class = int16_t(number(*c, at(ip, "class"), kI16Lo, kI16Hi, "a 16-bit number"));
            if (const Json* b = optional(p, "bust")) r.Bust = int16_t(number(*b, at(ip, "bust"), kI16Lo, kI16Hi, "a 16-bit number"));
            if (const Json* nm = optional(p, "name")) put_text(r.Name, bytes_of(*nm, at(ip, "name"), sizeof r.Name - 1));
            if (auto [it, fresh] = ports.try_emplace(k, r, ip); !fresh)
                refuse(at(ip, "port"), "port " + std::to_string(k) + " again, first at " + it->second.second);
        }
    }
    // The highest number, not how many were given: ports 1 and 5 alone give a count of 5, with
    // records 2 to 4 left zero.
    const int port_count = ports.empty() ? 0 : ports.rbegin()->first;
    // The offset of the record after the last one is the file's length, so with no ports what
    // remains is the part before record 1.
    g.prt.assign(size_t(game::port_offset(port_count + 1)), 0);
    game::put_i16(g.prt.data(), int16_t(port_count));
    for (const auto& [k, p] : ports) game::encode_port(p.first, &g.prt[size_t(game::port_offset(k))]);
}

void read_planets(const Json& doc, GameFiles& g) {
    std::map<int, std::pair<game::planet, std::string>> planets;
    if (const Json* ps = optional(doc, "planets")) {
        list(*ps, "$.planets", 32766, "a planet file holds at most");
        for (size_t i = 0; i < ps->size(); ++i) {
            const std::string ip = at("$.planets", i);
            const Json& p = (*ps)[i];
            only(p, ip, {"planet", "sector", "name", "lines"});
            // The limit is 32766 because the count written below is one higher and must still fit
            // a signed 16-bit number.
            const int n = number(required(p, ip, "planet"), at(ip, "planet"), 1, kI16Hi - 1, "a planet number");
            game::planet r{};
            if (const Json* s = optional(p, "sector"))
                r.Sector = int16_t(number(*s, at(ip, "sector"), 0, game::kMaxSector, "the sectors there are (0: none)"));
            if (const Json* nm = optional(p, "name")) put_text(r.Name, bytes_of(*nm, at(ip, "name"), sizeof r.Name - 1));
            if (const Json* ls = optional(p, "lines")) {
                const std::string lp = at(ip, "lines");
                list(*ls, lp, game::kPlanetLines, "the record holds");
                for (size_t j = 0; j < ls->size(); ++j)
                    put_text(r.Line[j], bytes_of((*ls)[j], at(lp, j), game::kTextRecordBytes - 1));
            }
            if (auto [it, fresh] = planets.try_emplace(n, r, ip); !fresh)
                refuse(at(ip, "planet"), "planet " + std::to_string(n) + " again, first at " + it->second.second);
        }
    }
    const int last_planet = planets.empty() ? 0 : planets.rbegin()->first;
    // Two bytes for the count, then the records from 0 to the highest number. With no planets that
    // still leaves record 0, whose contents the unread runs fill in.
    g.plt.assign(2 + size_t(last_planet + 1) * game::kPlanetBytes, 0);
    // One more than the highest number, as export_planets expects: planet 3 as the last one gives
    // 4.
    game::put_i16(g.plt.data(), int16_t(last_planet + 1));
    for (const auto& [n, p] : planets) game::encode_planet(p.first, &g.plt[size_t(game::planet_offset(int16_t(n)))]);
}

// The path, and the pages with what follows their text.
void read_path_and_pages(const Json& doc, GameFiles& g) {
    if (const Json* path = optional(doc, "path")) {
        list(*path, "$.path", 100, "the path file holds");
        // The file is made at its full 100 entries of 2 bytes whatever the list's length, and the
        // zeros behind the last entry end the path.
        g.pth = Bytes(200, 0);
        for (size_t i = 0; i < path->size(); ++i)
            game::put_i16(&(*g.pth)[2 * i],
                          int16_t(number((*path)[i], at("$.path", i), 0, game::kMaxSector, "the sectors there are (0: the end)")));
    }

    const Json* trailing = optional(doc, "trailing");
    if (trailing) only(*trailing, "$.trailing", {"ship", "standings", "version"});
    const std::pair<const char*, std::optional<Bytes>*> pages[] = {
        {"ship", &g.shp}, {"standings", &g.trd}, {"version", &g.cfg}};
    for (const auto& [key, file] : pages) {
        const Json* lines = optional(doc, key);
        const Json* tail = trailing ? optional(*trailing, key) : nullptr;
        // With neither lines nor a tail the page stays unset, which means that the game has no
        // such file.
        if (lines || tail) *file = read_page(lines, tail, at("$", key), at("$.trailing", key));
    }
}

// Fills g as it goes and throws Refused at the first fault, so after a throw g may be partly
// filled. It does not set g.name.
void build(const Json& doc, GameFiles& g) {
    only(doc, "$", {"format", "game", "sectors", "loose_notes", "ports", "planets", "path", "ship", "standings",
                    "version", "trailing", "unread", "marks", "maps"});
    const Json& format = required(doc, "$", "format");
    // The type is tested before the value is read, so a format given as a text is refused here and
    // does not raise a type error in the JSON library.
    if (!format.is_number_integer() || format.get<long long>() != kFormat)
        refuse("$.format", "is " + format.dump() + ", this program reads format " + std::to_string(kFormat));
    // Checked for its type and otherwise unused: the game gets the name passed to import_json, so
    // a document can be imported under another one.
    if (const Json* name = optional(doc, "game"); name && !name->is_string())
        refuse("$.game", std::string("is ") + kind(*name) + ", not a text");

    NoteTexts notes;
    // Sized for all sectors from the start, so read_sector can write its records in any order and
    // those not given stay empty.
    g.sec.assign(size_t(game::sector_offset(game::kMaxSector + 1)), 0);
    if (const Json* ss = optional(doc, "sectors")) {
        list(*ss, "$.sectors", game::kMaxSector, "a game has at most");
        std::map<int, std::string> seen;
        for (size_t i = 0; i < ss->size(); ++i) read_sector((*ss)[i], at("$.sectors", i), g.sec, seen, notes);
    }
    if (const Json* ls = optional(doc, "loose_notes")) {
        list(*ls, "$.loose_notes", 32767, "a notes file holds at most");
        for (size_t i = 0; i < ls->size(); ++i) {
            const std::string ip = at("$.loose_notes", i);
            only((*ls)[i], ip, {"note", "text"});
            const int k = number(required((*ls)[i], ip, "note"), at(ip, "note"), 1, kI16Hi, "a note number");
            // The text is required here, unlike in a sector's note list, where a number by itself
            // still says which note the sector names.
            notes.add(k, bytes_of(required((*ls)[i], ip, "text"), at(ip, "text"), game::kNoteBytes - 1),
                      at(ip, "text"));
        }
    }
    // Notes from sectors and loose notes are numbered together, so the length can be set only
    // after both have been read.
    const int last_note = notes.texts.empty() ? 0 : notes.texts.rbegin()->first;
    g.notes.assign(size_t(game::note_offset(last_note + 1)), 0);
    for (const auto& [k, text] : notes.texts)
        game::encode_note(text.first, &g.notes[size_t(game::note_offset(k))]);

    read_ports(doc, g);
    read_planets(doc, g);
    read_path_and_pages(doc, g);
    // Must follow the readers above: the sizes and runs are laid over the files these have made,
    // and a reader running later would overwrite them.
    if (const Json* u = optional(doc, "unread")) lay_unread(*u, g);
    build_own(doc, g);
}

}  // namespace

namespace {

// The parser's message without its tag: "[json.exception.parse_error.101]
// parse error at line 1, column 2: ..." from "parse error" on.
std::string untagged(const char* what) {
    // A message without a tag is returned whole.
    std::string s = what;
    if (size_t tag = s.find("] "); tag != std::string::npos) s.erase(0, tag + 2);
    return s;
}

// A first pass over the text, before any of it is held: the document's
// bounds, keys given twice and numbers past 64 bits, each refused at its
// path. The tree the second pass builds is then small and exact.
class Checker : public nlohmann::json_sax<Json> {
public:
    // Returning false from any of these handlers stops the parser at once, so nothing after the
    // first fault is looked at.
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    // The new object first counts as an entry of the list around it, and only then gets a frame of
    // its own. The other order would test the wrong frame.
    bool start_object(std::size_t) override { return value() && open(true); }
    bool start_array(std::size_t) override { return value() && open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        // Checked here because an object in the finished tree has one value for a key, and the
        // other would vanish unnoticed. The search is linear but never covers more than kMaxFields
        // keys.
        if (std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end())
            return fail(container() + "." + k, "given twice");
        if (f.keys.size() >= size_t(kMaxFields))
            return fail(container(), "more than " + std::to_string(kMaxFields) + " fields");
        // Stored before the field's value is read, so that a fault in the value is reported under
        // this key.
        f.keys.push_back(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // 406: a number the parser cannot hold (1e400, a hundred thousand digits).
        if (e.id == 406) return fail(path_of(frames_.size(), true), "number out of range");
        return fail("$", "not JSON: " + untagged(e.what()));
    }

    const Refusal& refusal() const { return refusal_; }

private:
    struct Frame {
        bool object;
        size_t entries = 0;             // of a list: how many so far
        std::vector<std::string> keys;  // of an object: its keys so far
    };

    // Every value counts as an entry of the list it stands in.
    bool value() {
        // A value in an object needs no count here, since key has already limited the fields, and
        // the outermost value stands in no list.
        if (frames_.empty() || frames_.back().object) return true;
        Frame& f = frames_.back();
        if (f.entries >= size_t(kMaxEntries))
            return fail(container(), "more than " + std::to_string(kMaxEntries) + " entries");
        ++f.entries;
        return true;
    }
    bool open(bool object) {
        // The depth is tested before the frame is added, so at most kMaxDepth frames exist. value
        // has already counted this one, so path names it without the pending flag.
        if (frames_.size() >= size_t(kMaxDepth))
            return fail(path(), "nested more than " + std::to_string(kMaxDepth) + " deep");
        frames_.push_back(Frame{object, 0, {}});
        return true;
    }
    bool close() {
        // The parser reports an end only for something it has opened, so there is a frame to
        // remove.
        frames_.pop_back();
        return true;
    }
    // The path of the first frames: each one's latest key or entry. A
    // pending value is the next entry of the innermost list, not yet counted.
    std::string path_of(size_t frames, bool pending = false) const {
        std::string p = "$";
        for (size_t i = 0; i < frames; ++i) {
            const Frame& f = frames_[i];
            // Only the innermost frame can have an uncounted entry; those further out counted
            // theirs when the inner one was opened.
            const size_t next = pending && i + 1 == frames_.size() ? 1 : 0;
            if (f.object) {
                if (!f.keys.empty()) p += "." + f.keys.back();
            } else if (f.entries + next > 0) {
                // Entries are counted from 1 and written from 0: with three counted under sectors
                // the path is $.sectors[2].
                p += "[" + std::to_string(f.entries + next - 1) + "]";
            }
        }
        return p;
    }
    // The value being read, and the object or list it stands in.
    std::string path() const { return path_of(frames_.size()); }
    // Leaving out the innermost frame drops its latest key or entry, so the path names the list or
    // object itself.
    std::string container() const { return path_of(frames_.empty() ? 0 : frames_.size() - 1); }
    bool fail(const std::string& where, const std::string& reason) {
        // The first refusal stands. An empty reason means none so far, so each caller must give
        // one.
        if (refusal_.reason.empty()) refusal_ = {where, reason};
        return false;
    }

    std::vector<Frame> frames_;
    Refusal refusal_;
};

}  // namespace

Refusal document_too_large() {
    return {"$", "more than " + std::to_string(kMaxDocumentBytes) + " bytes, the most a game's document can be"};
}

bool import_json(const std::string& text, const std::string& name, GameFiles& out, Refusal& why) {
    // Whatever the caller had in out is dropped, also when the import then fails. why is set on
    // failure and left alone on success.
    out = GameFiles{};
    // Tested before the parser sees the text, so its cost is bounded too.
    if (text.size() > kMaxDocumentBytes) {
        why = document_too_large();
        return false;
    }
    try {
        Checker checker;
        if (!Json::sax_parse(text, &checker)) {
            why = checker.refusal();
            // A reason of last resort, so that a caller never gets false with nothing to show.
            if (why.reason.empty()) why = {"$", "not JSON"};
            return false;
        }
        // The text is parsed a second time, now into a tree. The first pass has bounded its depth,
        // lists and fields, so the readers in build need not check for doubled keys.
        const Json doc = Json::parse(text);
        out.name = name;
        build(doc, out);
    } catch (const Refused& r) {
        // build may have filled some files before it refused, and a half-read game must not reach
        // the caller.
        out = GameFiles{};
        why = {r.path, r.reason};
        return false;
    } catch (const std::bad_alloc&) {
        // Comes before the general handler, which would also catch it, as bad_alloc derives from
        // std::exception.
        out = GameFiles{};
        why = {"$", "too large to read into memory"};
        return false;
    } catch (const std::exception& e) {
        // Whatever else the parser throws is still a refusal of this document.
        out = GameFiles{};
        why = {"$", "not read: " + untagged(e.what())};
        return false;
    }
    return true;
}

}  // namespace universe
