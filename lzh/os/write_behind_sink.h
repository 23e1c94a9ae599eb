// write_behind_sink.h - hands what a decoder writes to a second thread.
//
// Decoding a large member is one core's work, and so were the CRC and the
// kernel's copy of every write into the page cache: together a third of the
// time. Here the decoder only copies into one of two buffers; a worker takes
// the other to the sink behind (the CRC, the file). Order is kept, and the
// first error the sink reports comes back from the next write or from finish().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class WriteBehindSink final : public ByteSink {
  public:
    // Worth a thread only for members well above one buffer.
    static constexpr uint64_t kWorthFrom = 4u << 20;

    explicit WriteBehindSink(ByteSink& inner);
    // Stops the worker; what it was not given yet is dropped (the decode failed).
    ~WriteBehindSink() override;
    WriteBehindSink(const WriteBehindSink&) = delete;
    WriteBehindSink& operator=(const WriteBehindSink&) = delete;

    Status write(const uint8_t* data, size_t n) override;
    // Passes on the rest and waits until the sink has it all.
    Status finish();

  private:
    // Large enough that a hand-over (a lock and a wake-up) is rare.
    static constexpr size_t kBufSize = 1 << 20;

    Status handOver();
    void run();

    ByteSink& inner_;
    std::unique_ptr<uint8_t[]> bufs_[2];
    int filling_ = 0;  // the buffer the decoder writes into
    size_t filled_ = 0;

    std::mutex mu_;
    std::condition_variable cv_;
    const uint8_t* given_ = nullptr;  // what the worker is to write; null when it is idle
    size_t givenSize_ = 0;
    bool stop_ = false;
    std::optional<Error> error_;
    bool alone_ = false;  // no worker could be started
    std::thread worker_;  // started at the first hand-over
};

}  // namespace lzh
