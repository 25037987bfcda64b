// The PC speaker through SDL audio: a square wave at the current frequency.
#pragma once

namespace pc::sdl {

class Speaker {
public:
    // Opens the default output device; stays silent when there is none.
    explicit Speaker(bool enabled);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void tone(unsigned hz);  // 0 is silence
    bool has_device() const { return device_ != 0; }

private:
    unsigned device_ = 0;
};

}  // namespace pc::sdl
