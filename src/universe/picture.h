// The whole explored universe as one picture: every known sector and every
// unknown warp target, coloured as the map colours them, laid out by a
// graph layout library and drawn as SVG or PNG.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "routes/graph.h"

namespace pc { struct DosFile; }

namespace universe {

enum class ImageFormat { Svg, Png };

// What the map marks and the warp graph does not carry.
struct Marks {
    std::array<bool, routes::kSectors> notes{};
    std::array<bool, routes::kSectors> busted{};  // its port's Bust field is not 0
    std::array<uint16_t, routes::kSectors> own{};  // the player's own marks (game::MarkFlag)
};

// The marks of the game whose sector and port files are open; a record
// past a file's end marks nothing.
Marks read_marks(pc::DosFile* sectors, pc::DosFile* ports);

struct PictureRequest {
    ImageFormat format = ImageFormat::Svg;
    int around = 0;   // a sector: draw only what lies within depth warps of it
    int depth = 0;
    std::string title;  // the game's name, at the top
    int png_scale = 1;  // a PNG's pixels for each point of the layout (a 10-point label 10 pixels high)
};

// What the picture holds: the sectors by number and one warp per line or
// arrow (a two-way pair once, from its lower sector).
struct Warp {
    int from, to;
    bool two_way;
};
struct Scene {
    std::vector<int> sectors;
    std::vector<Warp> warps;
};
Scene scene_of(const routes::Graph& g, const PictureRequest& r);

// The picture's bytes; false, with why, when the layout library fails.
bool draw_universe(const routes::Graph& g, const Marks& m, const PictureRequest& r, std::string& out,
                   std::string& why);

}  // namespace universe
