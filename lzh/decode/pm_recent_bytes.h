// pm_recent_bytes.h - the PMarc methods code a literal as its rank among byte
// values ordered by how recently each was output, so the bytes of a text cost
// few bits. Every output byte, literal or copied, moves to rank 0.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace lzh {

class RecentBytes {
  public:
    // Before any output the order is fixed by the format: printable ASCII from
    // the space on, then the control codes, then the upper half in the groups
    // 0xA0-0xDF, 0x80-0x9F, 0xE0-0xFF.
    RecentBytes() {
        size_t i = 0;
        auto run = [&](unsigned from, unsigned to) {
            for (unsigned b = from; b <= to; ++b) order_[i++] = static_cast<uint8_t>(b);
        };
        run(0x20, 0x7F);
        run(0x00, 0x1F);
        run(0xA0, 0xDF);
        run(0x80, 0x9F);
        run(0xE0, 0xFF);
    }

    uint8_t atRank(uint8_t rank) const { return order_[rank]; }

    void use(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) use(p[i]);
    }
    void use(uint8_t b) {
        if (order_[0] == b) return;
        uint8_t* at = std::find(order_.begin(), order_.end(), b);
        std::memmove(order_.data() + 1, order_.data(), static_cast<size_t>(at - order_.data()));
        order_[0] = b;
    }

  private:
    std::array<uint8_t, 256> order_{};
};

}  // namespace lzh
