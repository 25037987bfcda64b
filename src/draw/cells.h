// Drawing a sector's cell and a warp line, with the trade-pair colouring.
#pragma once
#include "map/model.h"
#include "platform/dosfile.h"

namespace navik {

void display(const spots* Sp2, int Color);
// display for a caller that knows green_sector's answer for the cell's
// sector already (a redraw finds it while drawing the lines).
void display_known_green(const spots* Sp2, int Color, bool Green);

// While one lives, display and gold_trade read each sector's port from the
// sector file and each port's class from the port file once, not for every
// cell and every warp. It holds a read pass over the game's files, so what
// it kept agrees with every other read meanwhile; the holder must not reopen
// them meanwhile. They nest; what was read goes with the outermost.
class kept_port_reads {
public:
    kept_port_reads();
    ~kept_port_reads();
    kept_port_reads(const kept_port_reads&) = delete;
    kept_port_reads& operator=(const kept_port_reads&) = delete;

private:
    pc::dos_read_pass files_;
};
// An unknown sector: its bare number at the text origin of cell (X, Y), in
// Color (LIGHTRED on the map, LIGHTBLUE while it is marked for a move).
void display_unknown(int X, int Y, int Sector, int Color);
void connect(spots F, spots S, int Color);
// The small sign of the player's own marks (an extra) right of the cell's
// marks row, covering none of its texts; in BLACK it is taken away.
void mark_sign(int X, int Y, int Sector, int Color);
int green_sector(int Sect);
int gold_trade(int From, int Class);

}  // namespace navik
