// The PC speaker: the backend makes (or records) the sound, the hosts'
// audio devices from the square wave here.
#include "platform/speaker.h"

#include "platform/backend.h"

namespace pc {

void sound(unsigned hz) { backend().tone(hz); }
void nosound() { backend().tone(0); }

namespace {
constexpr int16_t kAmplitude = 6000;  // loud enough, far from clipping
}  // namespace

void square_wave(int16_t* out, int n, unsigned hz, int rate, double& phase) {
    // Above half the sample rate a square wave cannot be played; the real
    // speaker was inaudible there anyway.
    if (hz == 0 || rate <= 0 || hz * 2ull >= static_cast<unsigned long long>(rate)) {
        for (int i = 0; i < n; ++i) out[i] = 0;
        return;
    }
    double step = static_cast<double>(hz) / rate;
    for (int i = 0; i < n; ++i) {
        out[i] = phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
}

}  // namespace pc
