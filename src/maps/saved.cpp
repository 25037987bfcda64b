#include "maps/saved.h"

namespace navik {

// Not built yet.
void save_map() {}

// Not built yet.
void load_map() {}

}  // namespace navik
