// The speaker's square wave, and its device, open only while a tone plays.
#include "platform/sdl/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/speaker.h"

namespace {

// Lengths of the runs of equal samples, without the first and the last
// (which the block cuts).
std::vector<int> inner_runs(const std::vector<int16_t>& s) {
    std::vector<int> runs;
    int len = 1;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == s[i - 1]) {
            ++len;
        } else {
            runs.push_back(len);
            len = 1;
        }
    }
    if (!runs.empty()) runs.erase(runs.begin());
    return runs;
}

TEST(Speaker, SquareWaveHasTheFrequencyAsked) {
    struct {
        unsigned hz;
        int rate;
    } cases[] = {{750, 44100}, {1000, 48000}, {100, 22050}, {5000, 44100}};
    for (const auto& c : cases) {
        std::vector<int16_t> s(static_cast<size_t>(c.rate) / 4);
        double phase = 0;
        pc::square_wave(s.data(), static_cast<int>(s.size()), c.hz, c.rate, phase);
        const double half = c.rate / (2.0 * c.hz);
        auto runs = inner_runs(s);
        ASSERT_GT(runs.size(), 4u) << c.hz;
        long total = 0;
        for (int r : runs) {
            EXPECT_LE(std::abs(r - half), 1.0) << c.hz << " Hz at " << c.rate;
            total += r;
        }
        // Over many periods the pitch is exact, not just near.
        EXPECT_NEAR(static_cast<double>(total) / static_cast<double>(runs.size()), half, 0.05) << c.hz;
        for (int16_t v : s) EXPECT_TRUE(v == s[0] || v == -s[0]);
        EXPECT_GT(s[0], 0);
    }
}

TEST(Speaker, WaveGoesOnAcrossBlocks) {
    std::vector<int16_t> whole(1000), parts(1000);
    double p1 = 0, p2 = 0;
    pc::square_wave(whole.data(), 1000, 750, 44100, p1);
    pc::square_wave(parts.data(), 333, 750, 44100, p2);
    pc::square_wave(parts.data() + 333, 667, 750, 44100, p2);
    EXPECT_EQ(whole, parts);
}

TEST(Speaker, SilenceForZeroAndUnplayablePitches) {
    for (unsigned hz : {0u, 22050u, 30000u}) {
        std::vector<int16_t> s(512, 77);
        double phase = 0.25;
        pc::square_wave(s.data(), 512, hz, 44100, phase);
        for (int16_t v : s) ASSERT_EQ(v, 0) << hz;
    }
}

int threads() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) n += e.is_directory();
    return n;
}

// The process's threads, waiting a while for an ended one to go.
int threads_settled(int want) {
    int n = 0;
    for (int i = 0; i < 200; ++i) {
        n = threads();
        if (n == want) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return n;
}

// An open device's thread wakes the process many times a second even when
// paused, so a silent speaker keeps none; the next tone opens it again.
TEST(Speaker, DeviceThreadRunsOnlyWhileATonePlays) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const int alone = threads();
    {
        pc::sdl::Speaker speaker(true);
        const struct {
            unsigned hz;
            int extra;  // threads beside the test's own
        } steps[] = {{750, 1}, {440, 1}, {0, 0}, {0, 0}, {750, 1}, {0, 0}};
        int step = 0;
        for (const auto& s : steps) {
            SCOPED_TRACE("step " + std::to_string(step++) + ": tone " + std::to_string(s.hz));
            speaker.tone(s.hz);
            EXPECT_EQ(threads_settled(alone + s.extra), alone + s.extra);
        }
        speaker.tone(750);
    }
    EXPECT_EQ(threads_settled(alone), alone);
}

}  // namespace
