#include "platform/command.h"

#include "platform/console.h"

namespace pc {

int dos_system(const char*) {
    con_write("Bad command or file name\n");
    return 1;
}

}  // namespace pc
