// temp_registry.cpp - fixed slots, claimed and read through one atomic state each.
#include "lzh/os/temp_registry.h"

#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace lzh {
namespace {

// A call writes one temporary file at a time, so this allows that many calls at once.
constexpr int kSlots = 32;

enum State : int { kFree, kFilling, kLive, kRemoving };

struct Slot {
    std::atomic<int> state{kFree};
    int dir = 0;  // set with the name before the slot is live; all-zero keeps the table in .bss
    char name[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler relies on it");

constinit Slot slots[kSlots];

// At static destruction: the caller's orderly exit.
struct RemoveAtExit {
    ~RemoveAtExit() { removeRegisteredTemps(); }
} removeAtExit;

}  // namespace

TempRegistration::TempRegistration(int dir, const char* name) noexcept {
    const size_t length = std::strlen(name);
    if (length >= PATH_MAX) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
            continue;
        slots[i].dir = dir;
        std::memcpy(slots[i].name, name, length + 1);
        slots[i].state.store(kLive, std::memory_order_release);
        slot_ = i;
        return;
    }
}

TempRegistration::TempRegistration(TempRegistration&& o) noexcept
    : slot_(std::exchange(o.slot_, -1)) {}

TempRegistration& TempRegistration::operator=(TempRegistration&& o) noexcept {
    if (this != &o) {
        release();
        slot_ = std::exchange(o.slot_, -1);
    }
    return *this;
}

void TempRegistration::release() noexcept {
    if (slot_ < 0) return;
    Slot& s = slots[slot_];
    // A handler on another thread may be unlinking this name; its exit follows.
    for (int expected = kLive;
         !s.state.compare_exchange_weak(expected, kFree, std::memory_order_acq_rel);
         expected = kLive)
        ::sched_yield();
    slot_ = -1;
}

void removeRegisteredTemps() noexcept {
    for (Slot& s : slots) {
        int expected = kLive;
        if (!s.state.compare_exchange_strong(expected, kRemoving, std::memory_order_acquire))
            continue;
        ::unlinkat(s.dir, s.name, 0);
        s.state.store(kLive, std::memory_order_release);
    }
}

}  // namespace lzh
