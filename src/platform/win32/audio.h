// The PC speaker through the Windows wave output: a square wave at the
// current frequency, in a few short buffers the window's waits refill.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

namespace pc::win32 {

class Speaker {
public:
    // The output device is open only while a tone plays. Without a device
    // (as under an emulator with no sound) the speaker stays silent.
    explicit Speaker(bool enabled);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void tone(unsigned hz);  // 0 is silence
    // Signalled when a buffer has played; null while the device is closed.
    HANDLE played() const { return out_ ? event_ : nullptr; }
    // Fills and queues the buffers that have played.
    void refill();

private:
    static constexpr int kRate = 44100;
    static constexpr int kBuffers = 4;
    static constexpr int kSamples = kRate / 40;  // 25 ms a buffer

    void open();
    void close();

    bool enabled_;
    bool failed_ = false;  // no device could be opened: never tried again
    HANDLE event_ = nullptr;
    HWAVEOUT out_ = nullptr;
    unsigned hz_ = 0;
    double phase_ = 0;
    WAVEHDR headers_[kBuffers] = {};
    int16_t samples_[kBuffers][kSamples] = {};
};

}  // namespace pc::win32
