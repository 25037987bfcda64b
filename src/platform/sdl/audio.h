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
    // The output device is open only while a tone plays: an open device's
    // thread wakes many times a second even paused. Without a device the
    // speaker stays silent.
    explicit Speaker(bool enabled) : enabled_(enabled) {}
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void tone(unsigned hz);  // 0 is silence

private:
    void open();
    void close();

    bool enabled_;
    bool audio_up_ = false;  // the audio subsystem, kept between tones
    bool failed_ = false;    // no device could be opened: never tried again
    unsigned device_ = 0;
};

}  // namespace pc::sdl
