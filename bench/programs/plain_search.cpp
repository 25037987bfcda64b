// The floor of navik-query's route and near as a whole program: the sector
// and port files read whole, each sector's six warps taken from its record,
// one breadth-first search from FROM. Prints the warps to TO (or the number
// of sectors reached). Usage: plain-search SECFILE PRTFILE FROM [TO]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "plain_search.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::vector<uint8_t> sec = plain::whole_file(argv[1]);
    const std::vector<uint8_t> prt = plain::whole_file(argv[2]);
    const int from = std::atoi(argv[3]), to = argc > 4 ? std::atoi(argv[4]) : 0;
    if (from < 1 || from >= plain::kSectors || to < 0 || to >= plain::kSectors) return 2;
    plain::Reach r;
    plain::search(sec, from, r);
    std::printf("%d %zu\n", to ? r.dist[size_t(to)] : r.reached, prt.size());
    return 0;
}
