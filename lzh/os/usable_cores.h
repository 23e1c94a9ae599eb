// usable_cores.h - the cores this process may run on.
#pragma once

namespace lzh {

// The cores of this process's affinity mask (taskset, a container's share),
// at least 1; 1 where the mask cannot be read (more CPUs than a cpu_set_t
// holds), which leaves the work on the calling thread.
unsigned usableCores();

}  // namespace lzh
