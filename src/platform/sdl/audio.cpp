#include "platform/sdl/audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace pc::sdl {
namespace {

// Shared with the audio thread: the frequency it should play and how far
// through a period it is, so a change of pitch does not click.
struct WaveState {
    std::atomic<unsigned> hz{0};
    double phase = 0;  // 0..1, touched by the audio thread only
    int rate = 44100;
};

WaveState wave;

constexpr int16_t kAmplitude = 6000;  // loud enough, far from clipping

void fill(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    int n = len / static_cast<int>(sizeof(int16_t));
    unsigned hz = wave.hz.load(std::memory_order_relaxed);
    // Above half the sample rate a square wave cannot be played; the real
    // speaker was inaudible there anyway.
    if (hz == 0 || hz * 2 >= static_cast<unsigned>(wave.rate)) {
        for (int i = 0; i < n; ++i) out[i] = 0;
        return;
    }
    double step = static_cast<double>(hz) / wave.rate;
    for (int i = 0; i < n; ++i) {
        out[i] = wave.phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        wave.phase += step;
        if (wave.phase >= 1.0) wave.phase -= 1.0;
    }
}

}  // namespace

Speaker::Speaker(bool enabled) {
    if (!enabled) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = fill;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    wave.rate = have.freq > 0 ? have.freq : 44100;
}

Speaker::~Speaker() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    wave.hz = 0;
}

void Speaker::tone(unsigned hz) {
    if (device_ == 0) return;
    wave.hz.store(hz, std::memory_order_relaxed);
    // A paused device costs nothing while the speaker is quiet.
    SDL_PauseAudioDevice(device_, hz == 0 ? 1 : 0);
}

}  // namespace pc::sdl
