// Helpers shared by the benchmarks: a scratch folder, a hash of the surface,
// and the replay of recorded drawing calls that serves as a drawing floor.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video.h"
#include "support/temp_dir.h"

namespace bench {

// A folder of our own for a benchmark's files, current while it lives.
using BenchDir = scratch::TempDir;

inline void write_bytes(const char* name, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

inline uint64_t fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline uint64_t surface_hash() {
    return fnv1a(pc::video().pixels, sizeof pc::video().pixels);
}

inline int lit_pixels() {
    int n = 0;
    for (const auto& row : pc::video().pixels)
        for (uint8_t p : row) n += p != 0;
    return n;
}

// Draws the recorded calls again through the graphics library, with none of
// the bookkeeping that chose them.
inline void replay(const std::vector<pc::DrawCall>& calls) {
    for (const pc::DrawCall& c : calls) {
        switch (c.kind) {
            case pc::DrawCall::Clear:
                pc::cleardevice();
                break;
            case pc::DrawCall::Line:
                pc::setcolor(c.color);
                pc::line(c.x1, c.y1, c.x2, c.y2);
                break;
            case pc::DrawCall::Text:
                pc::setcolor(c.color);
                pc::outtextxy(c.x1, c.y1, c.text.c_str());
                break;
            case pc::DrawCall::Pixel:
                pc::putpixel(c.x1, c.y1, c.color);
                break;
            case pc::DrawCall::ClearViewport:
                pc::setviewport(c.x1, c.y1, c.x2, c.y2, 0);
                pc::clearviewport();
                pc::setviewport(0, 0, pc::kScreenW - 1, pc::kScreenH - 1, 0);
                break;
        }
    }
}

// The surface as it stands, kept as its lit pixels: writing them straight
// is the least work that ends in this picture, the floor of any drawing of it.
class StoredPicture {
public:
    StoredPicture() {
        const uint8_t* px = &pc::video().pixels[0][0];
        for (uint32_t i = 0; i < uint32_t(pc::kScreenW * pc::kScreenH); ++i)
            if (px[i] != 0) lit_.push_back({i, px[i]});
    }
    // Clears the surface first when the drawing it stands for starts with a clear.
    void draw(bool clear) const {
        uint8_t* out = &pc::video_mut().pixels[0][0];
        if (clear) std::memset(out, 0, size_t(pc::kScreenW) * pc::kScreenH);
        for (const Lit& l : lit_) out[l.at] = l.color;
    }

private:
    struct Lit {
        uint32_t at;
        uint8_t color;
    };
    std::vector<Lit> lit_;
};

// The surface as it stands, kept whole: a copy of it into video memory, and
// the whole picture marked changed, is the least any redraw of the whole
// screen does.
class DensePicture {
public:
    DensePicture() { std::memcpy(px_.data(), pc::video().pixels, px_.size()); }
    void draw() const {
        std::memcpy(pc::video_mut().pixels, px_.data(), px_.size());
        pc::video_touch();
    }

private:
    std::vector<uint8_t> px_ = std::vector<uint8_t>(size_t(pc::kScreenW) * pc::kScreenH);
};

// Runs draw with the log on and returns what it drew.
template <class F>
std::vector<pc::DrawCall> record(F draw) {
    std::vector<pc::DrawCall> calls;
    pc::video_record(&calls);
    draw();
    pc::video_record(nullptr);
    return calls;
}

}  // namespace bench
