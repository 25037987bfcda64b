// The ship's pages: the ship, standings and version files, one page each.
#pragma once

namespace navik {

void show_ship();

// After a page: 1000 ms, then a click (a press and its release) with a
// mouse, or one key without one. The planet page waits the same way.
void page_wait();

}  // namespace navik
