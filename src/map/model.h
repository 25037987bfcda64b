// The map model: the 15 x 15 grid of sector numbers and the list of placed
// known sectors, with the lookups over them.
#pragma once
#include <cstdint>

namespace navik {

constexpr int kGrid = 15;
constexpr int kListSize = 300;

struct spots {
    int16_t Index;  // position in Sectors; 9999 ends the list
    int16_t X, Y;
};

extern int16_t Display[kGrid][kGrid];  // [X][Y]
extern spots List[kListSize];
extern int16_t L_Count;

int find_list(int Sector);
int finddisp(int Sector);
// Writes at most max_out cache indices of list sectors warping to Sector.
int find_warps(int Sector, int16_t* List_i, int max_out);
int one_way(int From, int To);

// The last cell, X-major, holding value or value + 1000; false when none.
bool find_cell(int value, int& X, int& Y);

// Checks the model's invariants; returns an empty string or a description
// of the first one broken (tests run it after every change).
const char* check_model();

}  // namespace navik
