// The PC speaker: the backend makes (or records) the sound.
#include "platform/speaker.h"

#include "platform/backend.h"

namespace pc {

void sound(unsigned hz) { backend().tone(hz); }
void nosound() { backend().tone(0); }

}  // namespace pc
