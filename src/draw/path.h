// The recorded path, shown as a chain of flashing points.
#pragma once

namespace navik {

void show_path();

}  // namespace navik
