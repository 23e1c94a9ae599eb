// crc16.cpp - Crc16 on the fastest path the processor has, chosen once.
#include "lzh/common/crc16.h"

#include <array>

#include "lzh/common/crc16_paths.h"
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace lzh {
namespace {

// Finds which CRC-16 routines the processor can run and sends each Crc16 update through the last
// one listed, with both the list and the choice kept from their first use.
struct Paths {
    std::array<Crc16Path, 2> list{Crc16Path::Table};
    size_t count = 1;
};

Paths findPaths() {
    Paths p;
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL))
        p.list[p.count++] = Crc16Path::Carryless;
#endif
    return p;
}

const Paths& paths() {
    static const Paths p = findPaths();
    return p;
}

Crc16UpdateFn chosen() {
    static const Crc16UpdateFn f = crc16Update(crc16Chosen());
    return f;
}

}  // namespace

std::span<const Crc16Path> crc16Paths() noexcept {
    const Paths& p = paths();
    // Only the first count entries: an unfilled second slot is zero and would read as Table again.
    return {p.list.data(), p.count};
}

Crc16UpdateFn crc16Update(Crc16Path path) noexcept {
#if defined(__x86_64__)
    if (path == Crc16Path::Carryless) return crc16UpdateCarryless;
#else
    (void)path;
#endif
    return crc16UpdateTable;
}

Crc16Path crc16Chosen() noexcept { return crc16Paths().back(); }

void Crc16::update(const uint8_t* data, size_t n) noexcept { crc_ = chosen()(crc_, data, n); }

uint16_t crc16(const uint8_t* data, size_t n) noexcept {
    Crc16 c;
    c.update(data, n);
    return c.value();
}

}  // namespace lzh
