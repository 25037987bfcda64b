// Commands navik adds to the original's, on letter keys it ignores, and off
// with NAVIK_EXTRAS=0: F finds a route from the selected sector, W lists the
// nearest sectors of a kind.
#pragma once

namespace navik {

// F: asks "Route to :" on the top line, shows the route as the path is shown
// and writes it out on the information area until the next key or click.
// False when the question was cancelled (Esc or an empty answer).
bool find_route(int Sector);

// W: asks for a port class digit, U (unexplored) or G (golden) and lists the
// five nearest on the information area until the next key or click. False
// for any other key.
bool where(int Sector);

}  // namespace navik
