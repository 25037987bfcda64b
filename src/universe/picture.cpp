// The universe laid out by Graphviz (loaded as a library when a picture is
// drawn, so the other questions never pay for loading it) on the map's black
// ground in the EGA colours: each sector a cell with its number, its port's
// class digit (magenta for a golden pair, as on the map) and its N and P
// marks; two-way warps as light blue lines, one-way warps as arrows, green
// where they leave and red where they arrive, as the map draws them. The
// layout library places the sectors; spread() keeps their rings apart.
#include "universe/picture.h"

#include <dlfcn.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "data/marks.h"
#include "data/records.h"
#include "platform/dosfile.h"

// The layout library's label parser and the font library it measures text
// with keep memory to the end of the process that no pointer reaches; in
// sanitizer builds those are not our leaks.
#if defined(__SANITIZE_ADDRESS__)
#define NAVIK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NAVIK_LEAK_CHECKED 1
#endif
#endif
#ifdef NAVIK_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libgvc.so\nleak:libfontconfig.so\n"; }
// ... and said nothing of at the end, so a run's standard error stays its own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace universe {

namespace {

// The EGA palette the map draws in.
constexpr const char* kEga[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                  "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                  "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
enum Ega { Black = 0, Green = 2, DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
           LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15 };

std::string font(int colour, const std::string& text) {
    return std::string("<font color=\"") + kEga[colour] + "\">" + text + "</font>";
}

// The cell as the map shows it: the number, and below it the class digit,
// N and P side by side.
std::string label(const routes::Graph& g, const Marks& m, int s) {
    if (!g.known[size_t(s)]) return font(LightRed, std::to_string(s));
    std::string marks;
    const int cls = g.port_class[size_t(s)];
    if (cls != routes::kNoClass) marks += font(g.golden[size_t(s)] ? LightMagenta : Green, std::to_string(cls));
    if (m.notes[size_t(s)]) marks += font(LightCyan, "N");
    if (g.planet[size_t(s)]) marks += font(LightGreen, "P");
    std::string l = font(White, std::to_string(s));
    if (!marks.empty()) l += "<br/>" + marks;
    // The player's own marks, in the colours of the map's sign.
    std::string own;
    const struct {
        uint16_t flag;
        int colour;
        const char* letter;
    } kOwn[] = {{game::kMarkAvoid, LightRed, "A"}, {game::kMarkHome, Yellow, "H"},
                {game::kMarkFighters, White, "F"}, {game::kMarkBase, White, "B"}};
    for (const auto& o : kOwn)
        if (m.own[size_t(s)] & o.flag) own += font(o.colour, o.letter);
    if (!own.empty()) l += "<br/>" + own;
    return l;
}

bool two_way(const routes::Graph& g, int a, int b) {
    // As on the map: a warp into an unknown sector, whose warps nobody has
    // seen, is drawn as a plain line.
    if (!g.known[size_t(b)]) return true;
    for (int16_t t : g.out[size_t(b)])
        if (t == a) return true;
    return false;
}

// The layout library's calls, found in it at the first picture of the run.
struct Library {
    decltype(&::agopen) agopen = nullptr;
    decltype(&::agclose) agclose = nullptr;
    decltype(&::agattr) agattr = nullptr;
    decltype(&::agnode) agnode = nullptr;
    decltype(&::agedge) agedge = nullptr;
    decltype(&::agxset) agxset = nullptr;
    decltype(&::agsafeset) agsafeset = nullptr;
    decltype(&::agstrdup_html) agstrdup_html = nullptr;
    decltype(&::agstrfree) agstrfree = nullptr;
    decltype(&::gvContext) gvContext = nullptr;
    decltype(&::gvLayout) gvLayout = nullptr;
    decltype(&::gvFreeLayout) gvFreeLayout = nullptr;
    decltype(&::gvRenderData) gvRenderData = nullptr;
    decltype(&::gvFreeRenderData) gvFreeRenderData = nullptr;
    const Agdesc_t* directed = nullptr;
    // One context for the whole run: its text measuring keeps the last font
    // it looked up past the context's end, so a second context after a
    // freed one would read freed memory.
    GVC_t* context = nullptr;
    std::string missing;  // empty once every call is found
};

template <class F>
void find(void* lib, const char* name, F& f, std::string& missing) {
    f = lib ? reinterpret_cast<F>(::dlsym(lib, name)) : nullptr;
    if (!f && missing.empty()) missing = name;
}

const Library& library() {
    static const Library l = [] {
        Library l;
        // The two libraries by the names the build found them under.
        void* cgraph = ::dlopen(NAVIK_CGRAPH_LIB, RTLD_NOW | RTLD_GLOBAL);
        void* gvc = ::dlopen(NAVIK_GVC_LIB, RTLD_NOW | RTLD_GLOBAL);
        if (!cgraph || !gvc) {
            l.missing = std::string(!cgraph ? NAVIK_CGRAPH_LIB : NAVIK_GVC_LIB) + " not installed";
            return l;
        }
        std::string m;
        find(cgraph, "agopen", l.agopen, m);
        find(cgraph, "agclose", l.agclose, m);
        find(cgraph, "agattr", l.agattr, m);
        find(cgraph, "agnode", l.agnode, m);
        find(cgraph, "agedge", l.agedge, m);
        find(cgraph, "agxset", l.agxset, m);
        find(cgraph, "agsafeset", l.agsafeset, m);
        find(cgraph, "agstrdup_html", l.agstrdup_html, m);
        find(cgraph, "agstrfree", l.agstrfree, m);
        find(cgraph, "Agdirected", l.directed, m);
        find(gvc, "gvContext", l.gvContext, m);
        find(gvc, "gvLayout", l.gvLayout, m);
        find(gvc, "gvFreeLayout", l.gvFreeLayout, m);
        find(gvc, "gvRenderData", l.gvRenderData, m);
        find(gvc, "gvFreeRenderData", l.gvFreeRenderData, m);
        if (!m.empty()) {
            l.missing = "no " + m + " in the layout library";
            return l;
        }
        l.context = l.gvContext();
        if (!l.context) l.missing = "the layout library did not start";
        return l;
    }();
    return l;
}

void set(void* obj, const char* name, const std::string& value) {
    library().agsafeset(obj, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// The graph and its layout go when the picture is drawn.
struct Graph {
    const Library& gv = library();
    Agraph_t* graph = gv.agopen(const_cast<char*>("universe"), *gv.directed, nullptr);
    bool laid_out = false;
    ~Graph() {
        if (laid_out) gv.gvFreeLayout(gv.context, graph);
        gv.agclose(graph);
    }
};

// The gap spread() leaves between any two rings, in points: room for the
// warps to show between them.
constexpr double kGap = 8;
// The disc that spread() gathers the rings into first, as a share of the
// area of a square of ring and gap for each; the pushes open it up again.
constexpr double kPacking = 0.8;

// Moves apart the rings the force layout left overlapping, and gathers in
// the outer ones it leaves far apart. Each pair that overlaps moves apart
// along the line between them, half the overlap each, found through a grid
// of cells as wide as the largest ring, until no pair does. A few
// milliseconds for a thousand rings, where the layout library's own
// removal takes as long as the layout itself; the rings keep their
// neighbours much as the layout placed them.
void spread(std::vector<double>& x, std::vector<double>& y, const std::vector<double>& r, double gap) {
    const size_t n = x.size();
    if (n < 2) return;
    double rmax = 0, rsum = 0;
    for (double v : r) rmax = std::max(rmax, v), rsum += v;
    // First the scale: the median nearest neighbour as far as two average
    // rings and the gap need.
    const double step = 2 * rsum / double(n) + gap;
    std::vector<double> nearest(n, 1e300);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const double dx = x[i] - x[j], dy = y[i] - y[j], d = dx * dx + dy * dy;
            nearest[i] = std::min(nearest[i], d);
            nearest[j] = std::min(nearest[j], d);
        }
    std::nth_element(nearest.begin(), nearest.begin() + long(n / 2), nearest.end());
    if (const double got = std::sqrt(nearest[n / 2]); got > 0) {
        const double k = step / got;
        for (size_t i = 0; i < n; ++i) x[i] *= k, y[i] *= k;
    }
    // The force layout leaves its outer rings far apart: no ring stays
    // farther from the middle than it would in a disc of the same rings
    // evenly packed, so the picture holds no empty acres. Each ring keeps
    // its direction from the middle and its rank in distance.
    {
        double cx = 0, cy = 0;
        for (size_t i = 0; i < n; ++i) cx += x[i], cy += y[i];
        cx /= double(n), cy /= double(n);
        std::vector<size_t> order(n);
        std::vector<double> dist(n);
        for (size_t i = 0; i < n; ++i) order[i] = i, dist[i] = std::hypot(x[i] - cx, y[i] - cy);
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist[a] < dist[b]; });
        const double disc = std::sqrt(double(n) * step * step * kPacking / M_PI);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = order[k];
            const double want = disc * std::sqrt((double(k) + 0.5) / double(n));
            if (dist[i] > want) {
                x[i] = cx + (x[i] - cx) * want / dist[i];
                y[i] = cy + (y[i] - cy) * want / dist[i];
            }
        }
    }
    // A grid of cells as wide as rings of no size would have no end: such
    // rings stay where the layout put them.
    const double cell = 2 * rmax;
    if (!(cell > 0)) return;
    std::vector<int> head, next(n);
    std::vector<long> at(n);
    // Bounded, in case some pair never comes clear: the picture is drawn
    // all the same.
    for (int round = 0; round < 10000; ++round) {
        double x0 = x[0], y0 = y[0], x1 = x[0], y1 = y[0];
        for (size_t i = 1; i < n; ++i)
            x0 = std::min(x0, x[i]), y0 = std::min(y0, y[i]), x1 = std::max(x1, x[i]), y1 = std::max(y1, y[i]);
        const long cols = long((x1 - x0) / cell) + 1, rows = long((y1 - y0) / cell) + 1;
        head.assign(size_t(cols * rows), -1);
        for (size_t i = 0; i < n; ++i) {
            const long c = long((x[i] - x0) / cell), w = long((y[i] - y0) / cell);
            at[i] = w * cols + c;
            next[i] = head[size_t(at[i])];
            head[size_t(at[i])] = int(i);
        }
        bool moved = false;
        for (size_t i = 0; i < n; ++i) {
            const long c = at[i] % cols, w = at[i] / cols;
            for (long ww = std::max(0L, w - 1); ww <= std::min(rows - 1, w + 1); ++ww)
                for (long cc = std::max(0L, c - 1); cc <= std::min(cols - 1, c + 1); ++cc)
                    for (int j = head[size_t(ww * cols + cc)]; j >= 0; j = next[size_t(j)]) {
                        if (size_t(j) <= i) continue;
                        double ex = x[size_t(j)] - x[i], ey = y[size_t(j)] - y[i];
                        const double need = r[i] + r[size_t(j)] + gap, d2 = ex * ex + ey * ey;
                        if (d2 >= need * need) continue;
                        double d = std::sqrt(d2);
                        if (d < 1e-9) ex = 1, ey = 0, d = 1;  // on top of each other: side by side
                        // A hair more than half each, so that the pair comes clear.
                        const double push = (need - d) / 2 + 0.01;
                        x[i] -= ex / d * push, y[i] -= ey / d * push;
                        x[size_t(j)] += ex / d * push, y[size_t(j)] += ey / d * push;
                        moved = true;
                    }
        }
        if (!moved) return;
        // Pushes that go round in circles: more room for all.
        if (round % 100 == 99)
            for (size_t i = 0; i < n; ++i) x[i] *= 1.02, y[i] *= 1.02;
    }
}

}  // namespace

Marks read_marks(pc::DosFile* sectors, pc::DosFile* ports) {
    const pc::dos_read_pass once;
    Marks m;
    for (int s = 1; s <= game::kMaxSector; ++s) {
        game::sec r;
        if (!game::read_sec(sectors, s, r) || r.Warp_to[0] == 0) continue;
        m.notes[size_t(s)] = r.Notes[0] != 0;
        game::port p;
        m.busted[size_t(s)] = r.Ports[0] > 0 && game::read_port(ports, r.Ports[0], p) && p.Bust != 0;
    }
    return m;
}

Scene scene_of(const routes::Graph& g, const PictureRequest& r) {
    // The sectors drawn: every known one and every unknown warp target, or
    // those within depth warps of the sector asked for.
    std::array<bool, routes::kSectors> drawn{};
    if (r.around != 0) {
        const std::array<int, routes::kSectors> d = routes::distances_from(g, r.around);
        for (int s = 1; s < routes::kSectors; ++s) drawn[size_t(s)] = d[size_t(s)] >= 0 && d[size_t(s)] <= r.depth;
    } else {
        for (int s = 1; s < routes::kSectors; ++s)
            if (g.known[size_t(s)]) {
                drawn[size_t(s)] = true;
                for (int16_t t : g.out[size_t(s)]) drawn[size_t(t)] = true;
            }
    }
    Scene scene;
    for (int s = 1; s < routes::kSectors; ++s)
        if (drawn[size_t(s)]) scene.sectors.push_back(s);
    for (int a : scene.sectors) {
        if (!g.known[size_t(a)]) continue;
        for (int16_t b : g.out[size_t(a)]) {
            if (!drawn[size_t(b)]) continue;
            const bool both = two_way(g, a, b);
            // A two-way pair is one line, drawn from its lower sector.
            if (both && g.known[size_t(b)] && b < a) continue;
            scene.warps.push_back({a, b, both});
        }
    }
    return scene;
}

bool draw_universe(const routes::Graph& g, const Marks& m, const PictureRequest& r, std::string& out,
                   std::string& why) {
    const Scene scene = scene_of(g, r);
    const Library& gv = library();
    if (!gv.missing.empty()) {
        why = "cannot lay it out: " + gv.missing;
        return false;
    }
    Graph holder;
    Agraph_t* G = holder.graph;
    set(G, "bgcolor", kEga[Black]);
    // The force layout alone, its rings free to overlap (spread() moves
    // them apart), with the quicker of its two ways of summing far forces.
    set(G, "layout", "sfdp");
    set(G, "overlap", "true");
    set(G, "quadtree", "fast");
    if (r.format == ImageFormat::Png) set(G, "dpi", std::to_string(72 * r.png_scale));
    set(G, "outputorder", "edgesfirst");
    set(G, "pad", "0.3");
    set(G, "fontname", "DejaVu Sans Mono");
    set(G, "fontcolor", kEga[White]);
    set(G, "fontsize", "20");
    set(G, "labelloc", "t");
    std::string title = r.title;
    if (r.around != 0) title += "  around " + std::to_string(r.around) + ", " + std::to_string(r.depth) + " warps";
    title += "  \xE2\x80\x94 ring: yellow Stardock, cyan class 0, red busted";
    if (std::any_of(m.own.begin(), m.own.end(), [](uint16_t f) { return f != 0; }))
        title += "; marked A avoid, H home, F fighters, B base";
    set(G, "label", title);

    Agsym_t* node_label = gv.agattr(G, AGNODE, const_cast<char*>("label"), const_cast<char*>(""));
    gv.agattr(G, AGNODE, const_cast<char*>("shape"), const_cast<char*>("circle"));
    gv.agattr(G, AGNODE, const_cast<char*>("style"), const_cast<char*>("filled"));
    gv.agattr(G, AGNODE, const_cast<char*>("fillcolor"), const_cast<char*>("#000000"));
    gv.agattr(G, AGNODE, const_cast<char*>("color"), const_cast<char*>(kEga[DarkGray]));
    gv.agattr(G, AGNODE, const_cast<char*>("penwidth"), const_cast<char*>("1"));
    gv.agattr(G, AGNODE, const_cast<char*>("margin"), const_cast<char*>("0.02"));
    gv.agattr(G, AGNODE, const_cast<char*>("fontname"), const_cast<char*>("DejaVu Sans Mono Bold"));
    gv.agattr(G, AGNODE, const_cast<char*>("fontsize"), const_cast<char*>("10"));
    gv.agattr(G, AGEDGE, const_cast<char*>("penwidth"), const_cast<char*>("1.2"));
    gv.agattr(G, AGEDGE, const_cast<char*>("arrowsize"), const_cast<char*>("0.6"));

    std::array<Agnode_t*, routes::kSectors> nodes{};
    for (int s : scene.sectors) {
        const std::string id = "s" + std::to_string(s);
        Agnode_t* n = gv.agnode(G, const_cast<char*>(id.c_str()), 1);
        nodes[size_t(s)] = n;
        set(n, "id", id);
        set(n, "class", g.known[size_t(s)] ? "sector known" : "sector unknown");
        char* html = gv.agstrdup_html(G, const_cast<char*>(label(g, m, s).c_str()));
        gv.agxset(n, node_label, html);
        gv.agstrfree(G, html);
        const int cls = g.port_class[size_t(s)];
        if (!g.known[size_t(s)]) {
            set(n, "color", kEga[Black]);  // no ring: only its number, as on the map
        } else if (cls == 9) {
            set(n, "shape", "doublecircle");
            set(n, "color", kEga[Yellow]);
            set(n, "penwidth", "2");
        } else if (cls == 0) {
            set(n, "color", kEga[LightCyan]);
            set(n, "penwidth", "2.5");
        }
        if (m.busted[size_t(s)]) {
            set(n, "color", kEga[LightRed]);
            set(n, "penwidth", "2.5");
            set(n, "style", "filled,dashed");
        }
    }
    for (const Warp& w : scene.warps) {
        const std::string id = "w" + std::to_string(w.from) + "_" + std::to_string(w.to);
        Agedge_t* e = gv.agedge(G, nodes[size_t(w.from)], nodes[size_t(w.to)], const_cast<char*>(id.c_str()), 1);
        set(e, "id", id);
        if (w.two_way) {
            set(e, "class", "warp twoway");
            set(e, "dir", "none");
            set(e, "color", kEga[LightBlue]);
        } else {
            set(e, "class", "warp oneway");
            set(e, "color", std::string(kEga[LightGreen]) + ";0.5:" + kEga[LightRed]);
        }
    }

    if (gv.gvLayout(gv.context, G, "sfdp") != 0) {
        why = "the layout failed";
        return false;
    }
    holder.laid_out = true;
    {
        std::vector<double> x, y, rad;
        for (int s : scene.sectors) {
            Agnode_t* n = nodes[size_t(s)];
            x.push_back(ND_coord(n).x);
            y.push_back(ND_coord(n).y);
            rad.push_back(std::max(ND_width(n), ND_height(n)) * 72 / 2);
        }
        spread(x, y, rad, kGap);
        char pos[64];
        size_t i = 0;
        for (int s : scene.sectors) {
            std::snprintf(pos, sizeof pos, "%.2f,%.2f!", x[i], y[i]);
            set(nodes[size_t(s)], "pos", pos);
            ++i;
        }
        gv.gvFreeLayout(gv.context, G);
        holder.laid_out = false;
        // The places taken as they are, the lines drawn between them.
        set(G, "layout", "nop2");
        if (gv.gvLayout(gv.context, G, "nop2") != 0) {
            why = "the layout failed";
            return false;
        }
        holder.laid_out = true;
    }
    char* data = nullptr;
    unsigned int size = 0;
    if (gv.gvRenderData(gv.context, G, r.format == ImageFormat::Png ? "png" : "svg", &data, &size) != 0 || !data) {
        why = std::string("no ") + (r.format == ImageFormat::Png ? "PNG" : "SVG") + " renderer";
        return false;
    }
    out.assign(data, size);
    gv.gvFreeRenderData(data);
    return true;
}

}  // namespace universe
