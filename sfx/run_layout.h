// run_layout.h - where the archive goes inside a .run.
//
// lhasa looks for an archive only in the first 64 KiB of a file, and the stub
// is larger than that. So the archive sits right after the stub's ELF headers,
// at the first page boundary, and the stub's loadable segments follow it: each
// moves by a whole number of pages, which keeps every segment's file offset
// congruent to its address, so the kernel maps the stub exactly as linked.
//   .run = head | archive | zeros to a page | rest | trailer
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sfx {

struct RunLayout {
    std::vector<uint8_t> head;      // the stub's headers, segments moved `archiveSpan` later
    std::span<const uint8_t> rest;  // the stub from its first moved segment on
    uint64_t archiveOffset = 0;     // where the archive starts in the .run
    uint64_t archiveSpan = 0;       // the archive and the zeros after it: whole pages
};

// The layout for an archive of `archiveSize` bytes. A stub that is not laid out
// as expected (one first segment holding the headers alone) gets the archive
// after its end, as a plain appended archive: archiveSpan is then archiveSize.
RunLayout layOutRun(std::span<const uint8_t> stub, uint64_t archiveSize);

}  // namespace sfx
