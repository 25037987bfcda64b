// The PC speaker through SDL audio: a square wave at the current frequency.
#pragma once
#include <cstdint>

namespace pc::sdl {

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
