// Writing the demo game in the game's byte layouts, field by field.
#include <cstdio>
#include <cstring>

#include "data/marks.h"
#include "data/records.h"
#include "demogen/universe.h"
#include "platform/dosfile.h"

namespace demogen {

namespace {

bool save(const std::string& name, const std::vector<uint8_t>& bytes) {
    return pc::dos_write_whole(name.c_str(), bytes.data(), bytes.size());
}

// Every line gets a full fixed-size record in a zeroed buffer. The tail is cut to one byte less
// than a record, so it always stays a partial piece after the last whole one.
std::vector<uint8_t> text_records(const std::vector<std::string>& lines, const std::string& tail = "") {
    std::vector<uint8_t> b(lines.size() * game::kTextRecordBytes, 0);
    for (size_t i = 0; i < lines.size(); ++i) game::encode_text_record(lines[i], &b[i * game::kTextRecordBytes]);
    b.insert(b.end(), tail.begin(), tail.begin() + long(std::min<size_t>(tail.size(), game::kTextRecordBytes - 1)));
    return b;
}

}  // namespace

bool write_game(const Universe& u, const std::string& name) {
    // The buffer has room for 1001 records and the loop fills 1000, even for a small universe:
    // generate() sizes sectors to 1001 whatever the size, so sectors above 200 are written as
    // blank ones.
    std::vector<uint8_t> sec(1001 * game::kSecBytes, 0);
    for (int n = 1; n <= 1000; ++n) {
        const SectorData& s = u.sectors[size_t(n)];
        game::sec r{};
        // An unexplored sector keeps only its port number, as a port list
        // seen from afar would leave it.
        r.Ports[0] = int16_t(s.port);
        if (s.known) {
            std::snprintf(r.Area, sizeof r.Area, "%s", s.area.c_str());
            r.Planets[0] = int16_t(s.planet);
            // Warps or notes beyond the record's slots are dropped without an error, and slots
            // left over stay 0 from the initializer.
            for (size_t i = 0; i < s.warps.size() && i < size_t(game::kWarpsPerSector); ++i) r.Warp_to[i] = int16_t(s.warps[i]);
            for (size_t i = 0; i < s.notes.size() && i < size_t(game::kNotesPerSector); ++i) r.Notes[i] = int16_t(s.notes[i]);
        }
        game::encode_sec(r, &sec[size_t(game::sector_offset(n))]);
    }

    // Entry 0 of ports is a placeholder and ports count from 1, so the offset of the port after
    // the last one is the file's length.
    std::vector<uint8_t> prt(size_t(game::port_offset(int(u.ports.size()))), 0);
    game::put_i16(prt.data(), int16_t(u.ports.size() - 1));
    for (size_t k = 1; k < u.ports.size(); ++k) {
        game::port p{};
        p.Class = int16_t(u.ports[k].cls);
        p.Bust = int16_t(u.ports[k].bust);
        std::snprintf(p.Name, sizeof p.Name, "%s", u.ports[k].name.c_str());
        game::encode_port(p, &prt[size_t(game::port_offset(int(k)))]);
    }

    std::vector<uint8_t> notes(size_t(game::note_offset(int(u.notes.size()))), 0);
    for (size_t n = 1; n < u.notes.size(); ++n)
        game::encode_note(u.notes[n], &notes[size_t(game::note_offset(int(n)))]);

    std::vector<uint8_t> plt(2 + u.planets.size() * game::kPlanetBytes, 0);
    // Unlike the port header, this count includes the placeholder entry 0: 36 planets store 37.
    game::put_i16(plt.data(), int16_t(u.planets.size()));
    for (size_t n = 1; n < u.planets.size(); ++n) {
        const PlanetData& d = u.planets[n];
        game::planet p{};
        p.Sector = int16_t(d.sector);
        std::snprintf(p.Name, sizeof p.Name, "%s", d.name.c_str());
        for (size_t j = 0; j < d.lines.size() && j < size_t(game::kPlanetLines); ++j)
            std::snprintf(p.Line[j], sizeof p.Line[j], "%s", d.lines[j].c_str());
        game::encode_planet(p, &plt[size_t(game::planet_offset(int16_t(n)))]);
    }

    // The path has 100 two-byte slots. A path of 24 sectors fills 48 bytes and the other 152 stay
    // zero; sectors past the hundredth are left out.
    std::vector<uint8_t> pth(200, 0);
    for (size_t i = 0; i < u.path.size() && i < 100; ++i) game::put_i16(&pth[2 * i], int16_t(u.path[i]));

    std::vector<uint8_t> gamename(8, 0);
    // At most 7 of the 8 bytes are copied, so a zero always ends the name: "demo" is followed by
    // four.
    std::memcpy(gamename.data(), name.data(), std::min<size_t>(name.size(), 7));

    // The chain stops at the first failed write and leaves the earlier files in place. Gamename
    // comes last, so it names the new game only once all its files are written.
    return save(name + ".sec", sec) && save(name + ".prt", prt) && save(name + ".not", notes) &&
           save(name + ".plt", plt) && save(name + ".pth", pth) &&
           save(name + ".shp", text_records(u.ship)) && save(name + ".trd", text_records(u.standings)) &&
           save(name + ".cfg", text_records(u.version, u.version_tail)) &&
           game::write_marks(name.c_str(), u.marks) && save("Gamename", gamename);
}

}  // namespace demogen
