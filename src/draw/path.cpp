#include "draw/path.h"

namespace navik {

// Not built yet.
void show_path() {}

}  // namespace navik
