// The PC speaker through SDL audio: a square wave at the current frequency.
#pragma once
#include <cstdint>

namespace pc::sdl {

// Fills out with n samples of a square wave of hz at rate samples a second,
// starting phase (0 to 1) into a period and leaving it where the next block
// goes on. Silence for 0, and for pitches too high to be played at the rate.
void square_wave(int16_t* out, int n, unsigned hz, int rate, double& phase);

class Speaker {
public:
    // The output device is opened at the first tone; without one the
    // speaker stays silent.
    explicit Speaker(bool enabled) : enabled_(enabled) {}
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void tone(unsigned hz);  // 0 is silence

private:
    void open();

    bool enabled_;
    bool tried_ = false;
    unsigned device_ = 0;
};

}  // namespace pc::sdl
