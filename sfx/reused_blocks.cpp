// reused_blocks.cpp - the stub's operator new and delete, which keep freed
// large blocks for the next request of the same size.
//
// Every member takes the same few buffers (the bit reader's 64 KiB, the
// window, the file sink's 64 KiB) and gives them back at its end. musl's
// allocator returns blocks that large to the kernel at once, so each member
// paid to map them again, fault their pages in zeroed and unmap them: 30,749
// mmap and 30,742 munmap calls for 10,998 members. A freed block of 16 KiB
// or more waits here instead, a few at most, for the next member. The stub
// runs on one thread and no signal handler allocates, so the shelf needs no lock.
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kLarge = 16 << 10;

struct Block {
    void* p = nullptr;
    size_t usable = 0;
};

// More than the blocks one member holds at once.
std::array<Block, 8> shelf;

void* fromShelf(size_t n) {
    for (Block& b : shelf)
        // The same request gets the same usable size back, a little above it.
        if (b.p && b.usable >= n && b.usable - n < 8192) {
            void* p = b.p;
            b = {};
            return p;
        }
    return nullptr;
}

}  // namespace

void* operator new(size_t n) {
    if (n >= kLarge)
        if (void* p = fromShelf(n)) return p;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    const size_t usable = malloc_usable_size(p);
    if (usable >= kLarge)
        for (Block& b : shelf)
            if (!b.p) {
                b = {p, usable};
                return;
            }
    std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
