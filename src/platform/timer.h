// The clock: millisecond delays and the time of day.
#pragma once
#include <cstdint>
#include <ctime>

namespace pc {

void delay(unsigned ms);      // lets the machine run; never busy-waits
uint64_t ticks_ms();          // milliseconds since the machine started
time_t dos_time();            // seconds since the epoch
const char* dos_ctime(const time_t* t);  // the C date text, "Tue Dec 22 12:00:00 2026\n"

// Machine side. With a fixed start time the clock reads start + machine
// time and dates are written in UTC, so scripted runs are reproducible;
// clear_fixed_time goes back to the real local clock.
void set_fixed_time(time_t start);
void clear_fixed_time();
// A clock whose time of day stands at t (in UTC), for a page under test,
// whose machine time is real and so unlike a script's.
void set_frozen_time(time_t t);

}  // namespace pc
