#include "platform/sdl/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/speaker.h"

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

void fill(void*, Uint8* stream, int len) {
    square_wave(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(sizeof(int16_t)),
                wave.hz.load(std::memory_order_relaxed), wave.rate, wave.phase);
}

}  // namespace

void Speaker::open() {
    // Without a sound card the audio libraries complain on standard error;
    // the speaker is meant to stay quiet then, in every sense.
    std::fflush(stderr);
    int saved = dup(2);
    int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && devnull >= 0) dup2(devnull, 2);
    if (!audio_up_) audio_up_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio_up_) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = fill;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ != 0) wave.rate = have.freq > 0 ? have.freq : 44100;
    }
    failed_ = device_ == 0;
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, 2);
        ::close(saved);
    }
    if (devnull >= 0) ::close(devnull);
}

void Speaker::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    wave.hz = 0;
}

Speaker::~Speaker() {
    close();
    if (audio_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::tone(unsigned hz) {
    if (hz == 0) {
        close();
        return;
    }
    if (!enabled_ || failed_) return;
    if (device_ == 0) open();
    if (device_ == 0) return;
    wave.hz.store(hz, std::memory_order_relaxed);
    SDL_PauseAudioDevice(device_, 0);
}

}  // namespace pc::sdl
