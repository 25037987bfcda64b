// The floor of a question over the sector and port files: both read whole,
// each sector's six warps taken from its record, one breadth-first search
// from the start. Shared by the benchmarks and the plain-search program, and
// kept free of the project's own code so that it stays a floor.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plain {

constexpr int kSectors = 1001, kSecBytes = 65, kWarpsAt = 37;

inline std::vector<uint8_t> whole_file(const char* name) {
    std::vector<uint8_t> b;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return b;
    uint8_t chunk[1 << 16];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) b.insert(b.end(), chunk, chunk + n);
    ::close(fd);
    return b;
}

// Every sector's warps from the start (-1 where unreached), and how many
// sectors were reached.
struct Reach {
    std::array<int, kSectors> dist;
    int reached = 0;
};

// The search over the sector file's bytes; from must be a sector.
inline void search(const std::vector<uint8_t>& sec, int from, Reach& r) {
    int16_t warps[kSectors][6] = {};
    for (int s = 1; s < kSectors && size_t(s + 1) * kSecBytes <= sec.size(); ++s)
        for (int w = 0; w < 6; ++w) {
            const uint8_t* p = &sec[size_t(s) * kSecBytes + kWarpsAt + 2 * size_t(w)];
            warps[s][w] = int16_t(p[0] | p[1] << 8);
        }
    int16_t queue[kSectors];
    r.dist.fill(-1);
    int head = 0, tail = 0;
    r.dist[size_t(from)] = 0;
    queue[tail++] = int16_t(from);
    while (head < tail) {
        const int s = queue[head++];
        for (int16_t t : warps[s])
            if (t >= 1 && t < kSectors && r.dist[size_t(t)] < 0) {
                r.dist[size_t(t)] = r.dist[size_t(s)] + 1;
                queue[tail++] = t;
            }
    }
    r.reached = tail;
}

}  // namespace plain
