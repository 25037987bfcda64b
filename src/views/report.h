// The printed report: heading, class 0 and busted lists, the trade pairs,
// and on request the planets and the ship, standings and version texts.
#pragma once

namespace navik {

void print();
void print_planets();
void print_info();

}  // namespace navik
