// The warps of a game as a graph, and the questions a trader asks of it:
// the shortest route, the nearest sector of a kind, the dead ends.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"

namespace pc { struct DosFile; }

namespace routes {

constexpr int kSectors = game::kMaxSector + 1;  // indexed by sector number, 1 to 1000
constexpr int kNoClass = -1;                     // a sector without a port the files hold

// Sector numbers for each sector, kept in one block: [s] gives those of s.
class Adjacency {
public:
    struct List {
        const int16_t* first;
        const int16_t* last;
        const int16_t* begin() const { return first; }
        const int16_t* end() const { return last; }
        size_t size() const { return size_t(last - first); }
        bool empty() const { return first == last; }
        int16_t operator[](size_t i) const { return first[i]; }
    };
    List operator[](size_t s) const {
        return {all_.data() + start_[s], all_.data() + start_[s + 1]};
    }
    // For the builder: room for sizes[s] numbers for each s, then s's room.
    void make_room(const std::array<int32_t, kSectors>& sizes) {
        start_[0] = 0;
        for (size_t s = 0; s < size_t(kSectors); ++s) start_[s + 1] = start_[s] + sizes[s];
        all_.assign(size_t(start_[kSectors]), 0);
    }
    int16_t* room(size_t s) { return all_.data() + start_[s]; }

private:
    std::vector<int16_t> all_;
    std::array<int32_t, kSectors + 1> start_{};
};

struct Graph {
    std::array<bool, kSectors> known{};
    // Each known sector's distinct warp targets, in the order recorded.
    Adjacency out;
    // The known sectors warping into each sector, by number.
    Adjacency in;
    std::array<int16_t, kSectors> port_class{};  // kNoClass when none
    std::array<bool, kSectors> planet{};
    // The port forms a golden pair with one a warp away: the map's magenta digit.
    std::array<bool, kSectors> golden{};
};

// The graph of the game whose sector and port files are open. A record past
// a file's end reads as none: an unknown sector, no port.
Graph read_graph(pc::DosFile* sectors, pc::DosFile* ports);

// The graph from sector records by number (records[0] is not read) and port
// classes by port number (a port beyond the table has no record). The
// readers and the tests both build through this one rule.
Graph build_graph(const std::vector<game::sec>& records, const std::vector<int>& port_classes);

// The fewest warps from A to B, the smallest sequence among those of that
// length; {A} for A to itself; empty when there is none.
std::vector<int> shortest_route(const Graph& g, int from, int to);

// Sectors, by number, that a route passes through only as its start or end.
using Avoid = std::array<bool, kSectors>;
std::vector<int> shortest_route(const Graph& g, int from, int to, const Avoid& avoid);

// The route around the avoided sectors when there is one, else the one
// through them. avoided: how many avoided sectors the plain shortest route
// passes and this one does not (0 when avoiding changed nothing); through:
// how many this route passes, when no route avoids them.
struct RouteAround {
    std::vector<int> route;
    int avoided = 0;
    int through = 0;
};
RouteAround route_around(const Graph& g, int from, int to, const Avoid& avoid);
// "7 warps", "7 warps, avoiding 2 marked sectors", "3 warps, only through 1
// marked sector", with the nouns given for the two.
std::string route_note(const RouteAround& r, const char* avoided_noun = "marked sector",
                       const char* through_noun = "marked sector");

enum class Want { Class, Unexplored, Planet, Golden };
struct Target {
    Want want;
    int port_class = 0;  // for Want::Class
};

struct Find {
    int sector;
    int warps;
    std::vector<int> route;
};

// The count nearest sectors of the kind reachable from A (A not among them),
// nearest first, ties by sector number, each with its shortest route.
std::vector<Find> nearest(const Graph& g, int from, Target target, int count);
// The same, passing through no avoided sector; avoided sectors are not found.
std::vector<Find> nearest(const Graph& g, int from, Target target, int count, const Avoid& avoid);

// Known sectors with one distinct warp target, from which alone a known
// sector warps back into them: by sector number, each with that neighbour.
struct DeadEnd {
    int sector;
    int neighbour;
};
std::vector<DeadEnd> dead_ends(const Graph& g);

// A route as text, "12 > 45 > 300", and a distance, "1 warp", "3 warps".
std::string route_text(const std::vector<int>& route);
std::string warps_text(int warps);

// Warps from A to every sector (-1: unreachable), breadth first.
std::array<int, kSectors> distances_from(const Graph& g, int from);

}  // namespace routes
