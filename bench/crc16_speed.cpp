// crc16_speed.cpp - how fast each CRC-16 path this processor has runs, on the
// pieces a decoder hands its sink (256 KiB) and on header-sized runs, so that
// scripts/bench can show what the chosen path is worth.
//
//   crc16_speed [MiB]      (default 256 MiB of each piece size)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "lzh/common/crc16_paths.h"

namespace {

const char* nameOf(lzh::Crc16Path p) { return p == lzh::Crc16Path::Table ? "table" : "carry-less"; }

// Bytes per second of `update` over `total` bytes in pieces of `piece`; the
// best of three rounds, as other work on the machine only ever slows one down.
double speed(lzh::Crc16UpdateFn update, const std::vector<uint8_t>& data, size_t piece,
             size_t total, uint16_t& sink) {
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        uint16_t crc = sink;
        for (size_t done = 0; done < total; done += piece)
            crc = update(crc, data.data() + done % (data.size() - piece + 1), piece);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sink = crc;
        if (s > 0 && total / s > best) best = total / s;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t total = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256) << 20;
    std::vector<uint8_t> data(size_t{1} << 22);
    std::mt19937 rng(1);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    uint16_t sink = 0;
    std::printf("| path | 256 KiB pieces, GB/s | 64-byte pieces, GB/s | 24-byte pieces, GB/s |\n");
    std::printf("|---|---|---|---|\n");
    for (lzh::Crc16Path p : lzh::crc16Paths()) {
        const lzh::Crc16UpdateFn f = lzh::crc16Update(p);
        std::printf(
            "| %s%s | %.2f | %.2f | %.2f |\n", nameOf(p),
            p == lzh::crc16Chosen() ? " (chosen)" : "", speed(f, data, 1 << 18, total, sink) / 1e9,
            speed(f, data, 64, total / 8, sink) / 1e9, speed(f, data, 24, total / 16, sink) / 1e9);
    }
    // Using the result keeps the work from being optimised away.
    return sink == 0x1234 && total == 0 ? 1 : 0;
}
