/*
 * Plays a square wave by keeping a small set of wave buffers queued on the output device. A
 * nonzero tone opens the device if needed and queues the buffers; refill must then be called as
 * they finish, which the event signals, or the sound runs out. A tone of 0 closes the device.
 */
#include "platform/win32/audio.h"

#include "platform/speaker.h"

namespace pc::win32 {

Speaker::Speaker(bool enabled) : enabled_(enabled) {}

Speaker::~Speaker() {
    close();
    // The event outlives each close of the device and goes only after the last one, since an open
    // device signals it.
    if (event_) CloseHandle(event_);
}

void Speaker::open() {
    if (!event_) event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kRate * 2;
    if (!event_ || waveOutOpen(&out_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event_), 0,
                               CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        out_ = nullptr;
        failed_ = true;
        return;
    }
    for (int i = 0; i < kBuffers; ++i) {
        headers_[i] = WAVEHDR{};
        headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i]);
        headers_[i].dwBufferLength = sizeof samples_[i];
        if (waveOutPrepareHeader(out_, &headers_[i], sizeof headers_[i]) != MMSYSERR_NOERROR) {
            // Some headers may be prepared already; close unprepares just those carrying the flag.
            close();
            failed_ = true;
            return;
        }
    }
}

void Speaker::close() {
    if (!out_) return;
    // This must come first, because a header still in the queue cannot be unprepared.
    waveOutReset(out_);  // hands back the queued buffers
    for (WAVEHDR& h : headers_)
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out_, &h, sizeof h);
    waveOutClose(out_);
    out_ = nullptr;
    hz_ = 0;
}

void Speaker::refill() {
    if (!out_) return;
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = headers_[i];
        // The device still reads a queued buffer, so its samples must not be overwritten.
        if (h.dwFlags & WHDR_INQUEUE) continue;
        square_wave(samples_[i], kSamples, hz_, kRate, phase_);
        h.dwFlags &= ~DWORD(WHDR_DONE);
        waveOutWrite(out_, &h, sizeof h);
    }
}

void Speaker::tone(unsigned hz) {
    if (hz == 0) {
        close();
        return;
    }
    if (!enabled_ || failed_) return;
    if (!out_) open();
    if (!out_) return;
    // A new pitch is heard at once, not after the buffers queued.
    if (hz_ != 0 && hz != hz_) waveOutReset(out_);
    // Set before refill, which reads it. The same pitch again only tops up the finished buffers.
    hz_ = hz;
    refill();
}

}  // namespace pc::win32
