// The recorded path, shown step by step as a chain of flashing points.
#pragma once

namespace navik {

void show_path();
// The steps from sectors[0] to sectors[n - 1], shown as the path is.
void show_steps(const int* sectors, int n);
// One step: a point runs between the centres of two map list entries.
void arrow(int Index1, int Index2);
// A small cross at (X, Y) that flashes three colours twice and leaves a dot.
void flash(int X, int Y);

}  // namespace navik
