// A POSIX host's arguments are the bytes the program was given, its
// streams byte for byte already.
#include "platform/host/start.h"

namespace pc::host {

void start_process(int&, char**&) {}

}  // namespace pc::host
