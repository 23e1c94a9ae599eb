// pe_layout.cpp - moving the stub's sections behind the archive.
#include "sfx/pe_layout.h"

#include <cstring>
#include <vector>

namespace sfx {
namespace {

// Offsets of the PE format (the Microsoft PE/COFF specification).
constexpr size_t kPeOffsetField = 0x3C;
constexpr size_t kCoffSize = 20;  // after the "PE\0\0" signature
constexpr size_t kSectionHeaderSize = 40;
constexpr uint16_t kPe32 = 0x10B;
constexpr uint16_t kPe32Plus = 0x20B;
constexpr unsigned kSecurityDirectory = 4;  // holds a file offset: a signature
constexpr unsigned kDebugDirectory = 6;     // its entries hold file offsets

// Little-endian, as PE stores its fields. There is no bounds check here: at + 1 must lie inside b.
uint16_t get16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t get32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(get16(b, at)) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The fallback keeps the whole stub unchanged in head and leaves rest empty, so no offset in the
// stub needs patching.
RunLayout appended(std::span<const uint8_t> stub, uint64_t archiveSize) {
    RunLayout l;
    l.head.assign(stub.begin(), stub.end());
    l.archiveOffset = stub.size();
    l.archiveSpan = archiveSize;
    return l;
}

}  // namespace

RunLayout layOutExe(std::span<const uint8_t> stub, uint64_t archiveSize) {
    // The size is tested first, so the two signature bytes and the four-byte field at 0x3C can be
    // read.
    if (stub.size() < kPeOffsetField + 4 || stub[0] != 'M' || stub[1] != 'Z')
        return appended(stub, archiveSize);
    const size_t pe = get32(stub, kPeOffsetField);
    if (pe + 4 + kCoffSize > stub.size() || std::memcmp(stub.data() + pe, "PE\0\0", 4) != 0)
        return appended(stub, archiveSize);
    const size_t coff = pe + 4;
    const size_t sections = get16(stub, coff + 2);
    const size_t optionalSize = get16(stub, coff + 16);
    const size_t opt = coff + kCoffSize;
    const size_t table = opt + optionalSize;
    // With 64 bytes of optional header, the fields at 36 and 60 read below lie inside it. Both
    // have the same place in PE32 and PE32+.
    if (table + sections * kSectionHeaderSize > stub.size() || optionalSize < 64)
        return appended(stub, archiveSize);
    const uint16_t magic = get16(stub, opt);
    if (magic != kPe32 && magic != kPe32Plus) return appended(stub, archiveSize);
    const uint32_t fileAlignment = get32(stub, opt + 36);
    const uint32_t headersSize = get32(stub, opt + 60);
    // PE32+ widens some fields to 8 bytes, which puts its directories 16 bytes further on.
    const size_t directories = opt + (magic == kPe32Plus ? 112 : 96);
    const uint32_t directoryCount = get32(stub, opt + (magic == kPe32Plus ? 108 : 92));
    // Each entry is an address and a size, 4 bytes each. A directory beyond the count or the
    // optional header gives 0, the same as an empty one.
    auto directorySize = [&](unsigned index) -> uint32_t {
        if (index >= directoryCount || directories + 8 * index + 8 > table) return 0;
        return get32(stub, directories + 8 * index + 4);
    };
    // n & (n - 1) is 0 only for a power of two or zero. The headers must also cover the section
    // table, because its entries are patched in head.
    if (fileAlignment == 0 || (fileAlignment & (fileAlignment - 1)) != 0 ||
        headersSize % fileAlignment != 0 || headersSize < table + sections * kSectionHeaderSize ||
        headersSize > stub.size() || directorySize(kSecurityDirectory) != 0 ||
        directorySize(kDebugDirectory) != 0)
        return appended(stub, archiveSize);
    // Rounds up to whole alignment units: 1000 bytes at an alignment of 512 give 1024.
    const uint64_t span = (archiveSize + fileAlignment - 1) / fileAlignment * fileAlignment;
    for (size_t i = 0; i < sections; ++i) {
        const uint32_t raw = get32(stub, table + i * kSectionHeaderSize + 20);
        // Zero means a section without file data. The others must start behind the headers and
        // still fit 32 bits once moved; all are checked before anything is built.
        if (raw != 0 && (raw < headersSize || raw + span > UINT32_MAX))
            return appended(stub, archiveSize);
    }

    RunLayout l;
    l.archiveOffset = headersSize;
    l.archiveSpan = span;
    l.head.assign(stub.begin(), stub.begin() + headersSize);
    for (size_t i = 0; i < sections; ++i) {
        const size_t field = table + i * kSectionHeaderSize + 20;
        // With headers of 1024 bytes and a span of 1024, a section at 1024 moves to 2048.
        if (const uint32_t raw = get32(stub, field); raw != 0)
            put32(l.head, field, static_cast<uint32_t>(raw + span));
    }
    // The symbol table's place is a file offset too, so it moves along; 0 means there is none.
    if (const uint32_t symbols = get32(stub, coff + 8); symbols != 0)
        put32(l.head, coff + 8, static_cast<uint32_t>(symbols + span));
    put32(l.head, opt + 64, 0);  // the checksum, which no loader checks for a program
    // A view, not a copy: the stub's bytes must outlive the layout.
    l.rest = stub.subspan(headersSize);
    return l;
}

}  // namespace sfx
