// descriptor_budget.h - how many more files this process may open.
//
// Work that keeps descriptors open for speed (folders along a path, files
// finished out of order) sizes what it keeps by this, so that a low
// `ulimit -n` costs it speed and never a file.
#pragma once

#include <cstddef>

namespace lzh {

// The soft RLIMIT_NOFILE less the descriptors open now, counted in
// /proc/self/fd or else by probing each number below the limit. Large (not
// exact) when the limit is too high to matter.
size_t freeDescriptors();

}  // namespace lzh
