// A small game written by hand into a fresh temporary folder, which becomes
// the current directory for the test and is removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/records.h"
#include "support/temp_dir.h"

namespace fixture {

using scratch::TempDir;

inline void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::vector<uint8_t> read_file(const std::string& name) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}

struct Sector {
    std::vector<int> warps;   // up to 6
    int port = 0;             // port number
    int planet = 0;
    std::vector<int> notes;   // note numbers, up to 8
    std::string area;
};

struct Port {
    int cls = 0;
    int bust = 0;
    std::string name;
};

// A planet record. Texts are copied byte for byte up to their field's size,
// so a name of 40 or a line of 80 characters leaves its field without a zero.
struct Planet {
    int sector = 0;
    std::string name;
    std::vector<std::string> lines;  // up to 21
};

// A game of up to 1000 sectors; unlisted sectors are unexplored.
struct Game {
    std::string name = "tst";
    std::map<int, Sector> sectors;
    std::vector<Port> ports;            // ports[0] is port number 1
    std::map<int, std::string> notes;   // note number -> text
    std::vector<int> path;              // empty: no path file
    int planet_count = 0;
    std::vector<Planet> planets;        // planets[n] is planet number n, after the count
    int sector_records = 1001;          // fewer makes a short sector file
    int port_count = -1;                // the port file's count; -1: all ports

    // Convenience: a known sector with these warps.
    Sector& sector(int n, std::vector<int> warps) {
        Sector& s = sectors[n];
        s.warps = std::move(warps);
        return s;
    }
    // Adds a port and returns its number.
    int add_port(int cls, int bust = 0, std::string name = "Port") {
        ports.push_back({cls, bust, std::move(name)});
        return int(ports.size());
    }

    void write() const {
        std::vector<uint8_t> sec(size_t(sector_records) * game::kSecBytes, 0);
        for (const auto& [n, s] : sectors) {
            if (n < 0 || n >= sector_records) continue;
            game::sec r{};
            std::snprintf(r.Area, sizeof r.Area, "%s", s.area.c_str());
            r.Ports[0] = int16_t(s.port);
            r.Planets[0] = int16_t(s.planet);
            for (size_t i = 0; i < s.warps.size() && i < 6; ++i) r.Warp_to[i] = int16_t(s.warps[i]);
            for (size_t i = 0; i < s.notes.size() && i < 8; ++i) r.Notes[i] = int16_t(s.notes[i]);
            game::encode_sec(r, &sec[size_t(n) * game::kSecBytes]);
        }
        write_file(name + ".sec", sec);

        std::vector<uint8_t> prt(2 + game::kPortBytes * (ports.size() + 1), 0);
        game::put_i16(prt.data(), int16_t(port_count < 0 ? int(ports.size()) : port_count));
        for (size_t k = 0; k < ports.size(); ++k) {
            game::port p{};
            p.Class = int16_t(ports[k].cls);
            p.Bust = int16_t(ports[k].bust);
            std::snprintf(p.Name, sizeof p.Name, "%s", ports[k].name.c_str());
            game::encode_port(p, &prt[size_t(game::port_offset(int(k + 1)))]);
        }
        write_file(name + ".prt", prt);

        int last_note = 0;
        for (const auto& [n, t] : notes) last_note = std::max(last_note, n);
        std::vector<uint8_t> notf(size_t(game::note_offset(last_note + 1)), 0);
        for (const auto& [n, t] : notes)
            if (n >= 1) game::encode_note(t, &notf[size_t(game::note_offset(n))]);
        write_file(name + ".not", notf);

        std::vector<uint8_t> plt(2 + planets.size() * game::kPlanetBytes, 0);
        game::put_i16(plt.data(), int16_t(planet_count));
        for (size_t n = 0; n < planets.size(); ++n) {
            // Names and lines byte for byte, a full field without its zero.
            game::planet r{};
            r.Sector = int16_t(planets[n].sector);
            const std::string& name = planets[n].name;
            std::memcpy(r.Name, name.data(), std::min(name.size(), sizeof r.Name));
            for (size_t j = 0; j < planets[n].lines.size() && j < size_t(game::kPlanetLines); ++j) {
                const std::string& line = planets[n].lines[j];
                std::memcpy(r.Line[j], line.data(), std::min(line.size(), sizeof r.Line[j]));
            }
            game::encode_planet(r, &plt[size_t(game::planet_offset(int16_t(n)))]);
        }
        write_file(name + ".plt", plt);

        if (!path.empty()) {
            std::vector<uint8_t> pth(200, 0);
            for (size_t i = 0; i < path.size() && i < 100; ++i)
                game::put_i16(&pth[i * 2], int16_t(path[i]));
            write_file(name + ".pth", pth);
        }
    }

    // An 80-byte text file (ship, standings, version): one record per line,
    // each copied byte for byte up to 80 bytes, then tail as it stands.
    static void write_text_file(const std::string& file, const std::vector<std::string>& lines,
                                const std::string& tail = "") {
        std::vector<uint8_t> b(lines.size() * game::kTextRecordBytes, 0);
        for (size_t i = 0; i < lines.size(); ++i)
            game::encode_text_record(lines[i], &b[i * game::kTextRecordBytes]);
        b.insert(b.end(), tail.begin(), tail.end());
        write_file(file, b);
    }

    // Writes Gamename naming this game (name, zero, zero padding to 8 bytes).
    void write_gamename() const {
        std::vector<uint8_t> g(8, 0);
        std::memcpy(g.data(), name.c_str(), std::min<size_t>(name.size(), 7));
        write_file("Gamename", g);
    }
};

}  // namespace fixture
