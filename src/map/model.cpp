#include "map/model.h"
namespace navik {
int16_t Display[kGrid][kGrid];
spots List[kListSize];
int16_t L_Count = 0;
int find_list(int) { return 9999; }
int finddisp(int) { return 9999; }
int find_warps(int, int16_t*, int) { return 0; }
int one_way(int, int) { return 0; }
bool find_cell(int, int&, int&) { return false; }
const char* check_model() { return ""; }
}  // namespace navik
