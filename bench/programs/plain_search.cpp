// The floor of navik-query's route and near as a whole program: the sector
// and port files read whole, each sector's six warps taken from its record,
// one breadth-first search from FROM. Prints the warps to TO (or the number
// of sectors reached). Usage: plain-search SECFILE PRTFILE FROM [TO]
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> whole_file(const char* name) {
    std::vector<uint8_t> b;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return b;
    uint8_t chunk[1 << 16];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) b.insert(b.end(), chunk, chunk + n);
    ::close(fd);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    constexpr int kSectors = 1001, kSecBytes = 65, kWarps = 37;
    const std::vector<uint8_t> sec = whole_file(argv[1]);
    const std::vector<uint8_t> prt = whole_file(argv[2]);
    const int from = std::atoi(argv[3]), to = argc > 4 ? std::atoi(argv[4]) : 0;
    if (from < 1 || from >= kSectors || to < 0 || to >= kSectors) return 2;
    static int16_t warps[kSectors][6];
    for (int s = 1; s < kSectors && size_t(s + 1) * kSecBytes <= sec.size(); ++s)
        for (int w = 0; w < 6; ++w) {
            const uint8_t* p = &sec[size_t(s) * kSecBytes + kWarps + 2 * size_t(w)];
            warps[s][w] = int16_t(p[0] | p[1] << 8);
        }
    static int dist[kSectors];
    static int16_t queue[kSectors];
    for (int& d : dist) d = -1;
    int head = 0, tail = 0;
    dist[from] = 0;
    queue[tail++] = int16_t(from);
    while (head < tail) {
        const int s = queue[head++];
        for (int16_t t : warps[s])
            if (t >= 1 && t < kSectors && dist[t] < 0) {
                dist[t] = dist[s] + 1;
                queue[tail++] = t;
            }
    }
    std::printf("%d %zu\n", to ? dist[to] : tail, prt.size());
    return 0;
}
