// temp_registry.h - the temporary files being written, removable by a dying process.
//
// A signal handler may use neither locks nor the heap, so each live temporary
// file is listed in a fixed slot that removeRegisteredTemps() reads with atomics
// and unlinkat alone. The table is process-wide because signals are; at an
// orderly exit (static destruction) whatever is still listed is removed, so a
// caller that exits while a call runs on another thread leaves nothing behind.
#pragma once

namespace lzh {

class TempRegistration {
  public:
    TempRegistration() = default;
    // Lists `name` (relative to the open folder `dir`, or AT_FDCWD). The caller
    // keeps `dir` open while registered. When every slot is taken or the name
    // is too long it stays unlisted, and the next run's sweep removes it instead.
    TempRegistration(int dir, const char* name) noexcept;
    TempRegistration(TempRegistration&& o) noexcept;
    TempRegistration& operator=(TempRegistration&& o) noexcept;
    TempRegistration(const TempRegistration&) = delete;
    TempRegistration& operator=(const TempRegistration&) = delete;
    ~TempRegistration() { release(); }

    // Takes the name off the list (after it was removed or renamed into place).
    void release() noexcept;

  private:
    int slot_ = -1;
};

// Unlinks every listed file. Async-signal-safe; for a signal handler that then
// calls _exit.
void removeRegisteredTemps() noexcept;

}  // namespace lzh
