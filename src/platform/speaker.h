// The PC speaker, and the sound the hosts make of it.
#pragma once
#include <cstdint>

namespace pc {

void sound(unsigned hz);
void nosound();

// Fills out with n samples of a square wave of hz at rate samples a second,
// starting phase (0 to 1) into a period and leaving it where the next block
// goes on. Silence for 0, and for pitches too high to be played at the rate.
void square_wave(int16_t* out, int n, unsigned hz, int rate, double& phase);

}  // namespace pc
