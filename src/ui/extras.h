// Commands navik adds to the original's, on letter keys it ignores, and off
// with NAVIK_EXTRAS=0: F finds a route from the selected sector, W lists the
// nearest sectors of a kind, J jumps to a sector, K sets the player's own
// marks on the selected sector.
#pragma once

namespace navik {

// How a command of these ends for the command loop.
struct Outcome {
    enum Kind {
        Cancelled,  // nothing happened: the loop goes on
        Dismissed,  // the answer was put away by a key left waiting or a click
        Select,     // select sector next, as a click on it would
        Redraw,     // the map must be drawn again and the sector selected again
    } kind = Cancelled;
    int sector = 0;  // for Select
    int button = 0;  // for Dismissed: the button that was pressed, 0 for a key
};

// F: asks "Route to :" on the top line, shows the route as the path is shown
// and writes it out on the information area until the next key or click;
// Enter then follows it as J does.
Outcome find_route(int Sector);

// W: asks for a port class digit, U (unexplored) or G (golden) and lists the
// five nearest on the information area until the next key or click; a digit
// 1 to 5 then follows the route to that entry.
Outcome where(int Sector);

// J: asks "Jump to sector :"; a sector on the map is selected, one off it is
// reached along its route from Sector, a step a selection.
Outcome jump(int Sector);

// K: the selected sector's own marks.
Outcome mark(int Sector);

// The next step of a route being followed, once the step before it is
// selected; 0 when none is left (or the step is not on the map after all).
int next_step();

// Puts this module's state back to its start values.
void extras_module_reset();

}  // namespace navik
