#include "views/report.h"

namespace navik {

// Not built yet.
void print() {}

}  // namespace navik
