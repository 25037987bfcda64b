#include "map/grow.h"
namespace navik {
int16_t Button = 0;
int16_t Refresh_Sector = 9999;
int add_to_list(int, int) { return 0; }
void refresh() {}
}  // namespace navik
