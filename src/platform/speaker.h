// The PC speaker.
#pragma once

namespace pc {

void sound(unsigned hz);
void nosound();

}  // namespace pc
