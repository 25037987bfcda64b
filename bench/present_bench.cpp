// Showing a frame in the window, the usual 1280 x 960 one: the whole picture,
// and a small change (the path's flashing cross), each beside a floor that
// copies the bytes the frame writes into the window. On a desktop (scripts/bench
// runs a private X server) the frame also goes to the server; without one
// the library's memory-only driver stands in.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/frame.h"
#include "platform/video.h"
#include "support/probe_drawing.h"

namespace {

constexpr int kWinW = 1280, kWinH = 960;

struct Window {
    SDL_Window* win = nullptr;
    Window() {
        const char* d = std::getenv("DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, d && *d ? "x11" : "dummy");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) == 0) win = SDL_CreateWindow("bench", 0, 0, kWinW, kWinH, 0);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
    }
    ~Window() {
        if (win) SDL_DestroyWindow(win);
        SDL_Quit();
    }
};

Window& window() {
    static Window w;
    return w;
}

// The path's cross in one of its colours.
void cross(int n) {
    pc::setcolor(n % 2 ? 12 : 14);
    pc::line(298, 198, 302, 202);
    pc::line(298, 202, 302, 198);
}

// The bytes a frame writes into the window: its rows, the picture's width.
size_t frame_bytes(int rows) { return size_t(rows) * kWinW * 4; }

void BM_PresentFullFrame(benchmark::State& state) {
    if (!window().win) return state.SkipWithError(SDL_GetError());
    probe::draw_test_picture();
    pc::sdl::Frame frame(window().win, true);
    for (auto _ : state) {
        pc::video_touch();
        if (!frame.show(pc::video_take_changed_rows(), false)) return state.SkipWithError("no frame");
    }
    if (frame.last_sent_rows() != kWinH) state.SkipWithError("the frame was not whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame_bytes(kWinH)));
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMicrosecond);

// The floor's two buffers, on 4 KiB boundaries and made once: a copy between
// addresses a few bytes apart modulo 4 KiB stalls on the processor's check of
// loads against earlier stores, and would measure that stall, not the copy.
struct FloorBuffers {
    uint8_t* from = static_cast<uint8_t*>(std::aligned_alloc(4096, frame_bytes(kWinH)));
    uint8_t* to = static_cast<uint8_t*>(std::aligned_alloc(4096, frame_bytes(kWinH)));
    FloorBuffers() {
        if (!from || !to) std::abort();
        std::memset(from, 7, frame_bytes(kWinH));
        std::memset(to, 0, frame_bytes(kWinH));
    }
    ~FloorBuffers() {
        std::free(from);
        std::free(to);
    }
};

void copy_floor(benchmark::State& state, int rows, bool draw_cross) {
    static const FloorBuffers buffers;
    const uint8_t* from = buffers.from;
    uint8_t* to = buffers.to;
    int n = 0;
    for (auto _ : state) {
        if (draw_cross) cross(++n);
        std::memcpy(to, from, frame_bytes(rows));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame_bytes(rows)));
}

void BM_PresentFullFrameFloor(benchmark::State& state) { copy_floor(state, kWinH, false); }
BENCHMARK(BM_PresentFullFrameFloor)->Unit(benchmark::kMicrosecond);

int Small_Rows = 0;  // the rows one cross sends, found once

void BM_PresentSmallChange(benchmark::State& state) {
    if (!window().win) return state.SkipWithError(SDL_GetError());
    probe::draw_test_picture();
    pc::setlinestyle(0, 0, 3);
    pc::sdl::Frame frame(window().win, true);
    frame.show(pc::video_take_changed_rows(), true);
    int n = 0;
    for (auto _ : state) {
        cross(++n);
        if (!frame.show(pc::video_take_changed_rows(), false)) return state.SkipWithError("no frame");
    }
    Small_Rows = frame.last_sent_rows();
    if (Small_Rows <= 0 || Small_Rows > 30) state.SkipWithError("the cross sent other rows than its own");
}
BENCHMARK(BM_PresentSmallChange)->Unit(benchmark::kMicrosecond);

void BM_PresentSmallChangeFloor(benchmark::State& state) {
    pc::setlinestyle(0, 0, 3);
    copy_floor(state, Small_Rows > 0 ? Small_Rows : 19, true);
}
BENCHMARK(BM_PresentSmallChangeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
