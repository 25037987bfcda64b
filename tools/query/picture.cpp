// navik-query picture: the explored universe at a glance, as SVG or PNG.
#include <cstdio>

#include "data/marks.h"
#include "platform/dosfile.h"
#include "routes/graph.h"
#include "universe/picture.h"
#include "verbs.h"

namespace query {

namespace {

// Only s is lowered, so end has to be given in lower case: "MAP.PNG" matches ".png", but an end of
// ".PNG" would match nothing. The length test comes first because s.size() - e.size() is unsigned
// and would wrap for a shorter s.
bool ends_with(const std::string& s, const char* end) {
    const std::string e = end;
    if (s.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + i])) != e[i]) return false;
    return true;
}

}  // namespace

int picture(const std::vector<std::string>& words) {
    Words w;
    if (!split("picture", words, {{"--game", true}, {"--out", true}, {"--around", true}, {"--depth", true}, {"--scale", true}}, w))
        return 2;
    if (!w.plain.empty()) return usage_error("picture", "takes no other words: " + w.plain[0]);
    universe::PictureRequest r;
    if (w.has("--around") && !sector_number(w.options.at("--around"), r.around))
        return usage_error("picture", "--around: not a sector number 1 to 1000");
    if (w.has("--depth")) {
        if (!w.has("--around")) return usage_error("picture", "--depth needs --around S");
        const std::string& d = w.options.at("--depth");
        if (!whole_number(d, r.depth))
            return usage_error("picture", "--depth: not a number of warps 0 to 9999");
    } else {
        // A depth given as 0 is accepted and kept; 3 applies only when the option is absent.
        r.depth = 3;
    }
    const std::string out = w.has("--out") ? w.options.at("--out") : "";
    if (w.has("--out")) {
        // An empty --out is refused here, so past this block an empty out can only mean that the
        // option was not given, which write_out takes as standard output.
        if (int s = refuse_game_file_out("picture", out); s >= 0) return s;
        if (ends_with(out, ".png")) r.format = universe::ImageFormat::Png;
        else if (!ends_with(out, ".svg")) return usage_error("picture", "--out: a FILE.svg or a FILE.png");
    }
    // This has to follow the --out block, which sets the format tested here.
    if (w.has("--scale")) {
        if (r.format != universe::ImageFormat::Png) return usage_error("picture", "--scale needs --out FILE.png");
        // whole_number lets through 0 to 9999, so the range is checked after it: 12 parses but is
        // refused.
        if (!whole_number(w.options.at("--scale"), r.png_scale) || r.png_scale < 1 || r.png_scale > 8)
            return usage_error("picture", "--scale: not a number of pixels a point 1 to 8");
    }

    Game game;
    if (int s = game.open(w, {"sec", "prt"}); s >= 0) return s;
    // The graph and the marks from one read of each file: the same version.
    const pc::dos_read_pass once;
    const routes::Graph g = routes::read_graph(game.file("sec"), game.file("prt"));
    universe::Marks m = universe::read_marks(game.file("sec"), game.file("prt"));
    game::MarkTable own;
    game::read_marks(game.name().c_str(), own);
    // Sector numbers index both tables directly, so slot 0 is skipped.
    for (int s = 1; s <= game::kMaxSector; ++s) m.own[size_t(s)] = own[size_t(s)].flags;
    r.title = game.name();
    std::string image, why;
    // The image is built whole in memory before write_out runs, so a failed drawing ends with 1
    // and leaves an existing output file as it was.
    if (!universe::draw_universe(g, m, r, image, why)) {
        complain("picture: " + why);
        return 1;
    }
    return write_out(out, image);
}

}  // namespace query
