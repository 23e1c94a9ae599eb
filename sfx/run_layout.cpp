// run_layout.cpp - moving the stub's segments behind the archive.
#include "sfx/run_layout.h"

#include <elf.h>

#include <cstring>

namespace sfx {
namespace {

// The page size segments are aligned to on x86-64; a larger alignment in a
// segment's own p_align is honoured below.
constexpr uint64_t kPage = 4096;

RunLayout appended(std::span<const uint8_t> stub, uint64_t archiveSize) {
    RunLayout l;
    l.head.assign(stub.begin(), stub.end());
    l.archiveOffset = stub.size();
    l.archiveSpan = archiveSize;
    return l;
}

}  // namespace

RunLayout layOutRun(std::span<const uint8_t> stub, uint64_t archiveSize) {
    Elf64_Ehdr eh;
    if (stub.size() < sizeof eh) return appended(stub, archiveSize);
    std::memcpy(&eh, stub.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_phentsize != sizeof(Elf64_Phdr) ||
        eh.e_phoff + uint64_t{eh.e_phnum} * sizeof(Elf64_Phdr) > stub.size())
        return appended(stub, archiveSize);

    // The headers end where the first segment beyond offset 0 begins.
    std::vector<Elf64_Phdr> ph(eh.e_phnum);
    std::memcpy(ph.data(), stub.data() + eh.e_phoff, ph.size() * sizeof(Elf64_Phdr));
    uint64_t split = stub.size();
    uint64_t align = kPage;
    for (const auto& p : ph) {
        if (p.p_type != PT_LOAD) continue;
        if (p.p_offset != 0 && p.p_offset < split) split = p.p_offset;
        if (p.p_align > align) align = p.p_align;
    }
    if (split == stub.size() || split % kPage != 0 ||
        eh.e_phoff + ph.size() * sizeof(Elf64_Phdr) > split)
        return appended(stub, archiveSize);
    for (const auto& p : ph)
        if (p.p_offset < split && p.p_offset + p.p_filesz > split)
            return appended(stub, archiveSize);  // would be cut by the archive

    RunLayout l;
    l.archiveOffset = split;
    l.archiveSpan = (archiveSize + align - 1) / align * align;
    for (auto& p : ph)
        if (p.p_offset >= split) p.p_offset += l.archiveSpan;
    // The section table (past the segments) is for tools, not for running: dropped
    // rather than rewritten.
    eh.e_shoff = 0;
    eh.e_shnum = 0;
    eh.e_shstrndx = SHN_UNDEF;
    l.head.assign(stub.begin(), stub.begin() + static_cast<std::ptrdiff_t>(split));
    std::memcpy(l.head.data(), &eh, sizeof eh);
    std::memcpy(l.head.data() + eh.e_phoff, ph.data(), ph.size() * sizeof(Elf64_Phdr));
    l.rest = stub.subspan(split);
    return l;
}

}  // namespace sfx
