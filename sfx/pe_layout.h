// pe_layout.h - where the archive goes inside a Windows .exe.
//
// As in a .run (run_layout.h): lhasa looks for an archive only in the first
// 64 KiB, takes the first bytes that look like a header, and the stub (larger
// than that) holds the method names in its data. So the archive sits right
// after the PE headers and every section follows it: a section's place in the
// file is free (whole FileAlignment units), only its address is fixed, so the
// loader maps the stub exactly as linked.
//   .exe = headers | archive | zeros to FileAlignment | sections | trailer
#pragma once

#include <cstdint>
#include <span>

#include "sfx/run_layout.h"

namespace sfx {

// The layout for an archive of `archiveSize` bytes. A stub that is not a
// plain PE image (signed, with debug data, or an archive that would push a
// section past 4 GiB) gets the archive after its end: archiveSpan is then
// archiveSize.
RunLayout layOutExe(std::span<const uint8_t> stub, uint64_t archiveSize);

}  // namespace sfx
