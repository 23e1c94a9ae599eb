// reused_blocks.cpp - the stub's operator new and delete, which keep freed
// blocks of 1 KiB and more for the next request of about the same size.
//
// Every member takes the same few buffers (the bit reader's 64 KiB, the
// window, the file sink's 64 KiB) and gives them back at its end, and the
// file workers take blocks for each small file's data, its bytes and its
// names. musl's allocator returns such blocks, and the groups it cuts small
// ones from, to the kernel as soon as they are free, so each member paid to
// map them again, fault their pages in zeroed and unmap them: 30,749 mmap and
// 30,742 munmap calls for 10,998 members, and with workers every unmap also
// stops the other cores to flush their address caches. Here a request of
// 1 KiB or more is rounded up to one of four sizes per doubling; a freed
// block waits in the list of the largest size it holds, a bounded number of
// bytes in all, and serves the next request of that size. Workers allocate
// beside the main thread, so the lists have a lock, taken only for blocks
// that large; no signal handler allocates.
#include <malloc.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr unsigned kSmallestBits = 10;
constexpr size_t kSmallest = size_t{1} << kSmallestBits;
// Sizes from 1 KiB to 1 GiB; a larger block goes straight to malloc and back.
// From 4 KiB the same full/ took 2,955 mmap calls through a .run, from 1 KiB
// 1,480 and a tenth less time; from 256 bytes no less time.
constexpr size_t kSizes = 4 * (30 - kSmallestBits) + 1;
// What may wait at once: of one size, more than the main thread and two
// file workers take at a time (4 took a tenth longer, 32 filled the bound
// with large blocks: a fifth longer); in all, a bound on the memory held back.
constexpr size_t kKeptOfASize = 8;
constexpr size_t kKeptBytes = size_t{64} << 20;

// Size number s: (4 + s % 4) << (s / 4 + 8), so 1, 1.25, 1.5, 1.75, 2, 2.5 KiB ...
constexpr size_t sizeOf(size_t s) { return (4 + s % 4) << (s / 4 + kSmallestBits - 2); }

// The largest size that `usable` bytes hold (usable >= kSmallest): the
// two bits after the leading one give the quarter.
size_t sizeHeldBy(size_t usable) {
    const auto top = static_cast<size_t>(std::bit_width(usable) - 1);
    return (top - kSmallestBits) * 4 + ((usable >> (top - 2)) & 3);
}

// The smallest size that holds n bytes (n >= kSmallest).
size_t sizeFor(size_t n) { return n == kSmallest ? 0 : sizeHeldBy(n - 1) + 1; }

class Lists {
  public:
    void* take(size_t s) {
        std::lock_guard lock(mu_);
        Free* f = heads_[s];
        if (f == nullptr) return nullptr;
        heads_[s] = f->next;
        --counts_[s];
        kept_ -= sizeOf(s);
        return f;
    }
    // Whether `p` waits here; false when its size or all kept are at their bound.
    bool put(void* p, size_t s) {
        std::lock_guard lock(mu_);
        if (counts_[s] == kKeptOfASize || kept_ + sizeOf(s) > kKeptBytes) return false;
        heads_[s] = new (p) Free{heads_[s]};
        ++counts_[s];
        kept_ += sizeOf(s);
        return true;
    }

  private:
    struct Free {
        Free* next;
    };
    std::mutex mu_;
    std::array<Free*, kSizes> heads_{};
    std::array<unsigned char, kSizes> counts_{};
    size_t kept_ = 0;
};

Lists lists;

}  // namespace

void* operator new(size_t n) {
    if (n >= kSmallest) {
        const size_t s = sizeFor(n);
        if (s < kSizes) {
            if (void* p = lists.take(s)) return p;
            n = sizeOf(s);
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    const size_t usable = malloc_usable_size(p);
    if (usable >= kSmallest) {
        const size_t s = sizeHeldBy(usable);
        if (s < kSizes && lists.put(p, s)) return;
    }
    std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
