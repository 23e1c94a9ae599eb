// write_behind_sink.cpp - two buffers, one hand-over slot, one worker.
#include "lzh/os/write_behind_sink.h"

#include <algorithm>
#include <cstring>

#include "lzh/os/thread_start.h"

namespace lzh {

// Fills one buffer on the caller's thread while a worker writes the other to the inner sink.
// write() copies and calls handOver() when a buffer is full; that puts it in the given_ slot,
// which run() clears after writing. A successful decode must end with finish(), since the
// destructor does not pass on a partly filled buffer.
WriteBehindSink::WriteBehindSink(ByteSink& inner) : inner_(inner) {
    bufs_[0].reset(new uint8_t[kBufSize]);
    bufs_[1].reset(new uint8_t[kBufSize]);
}

WriteBehindSink::~WriteBehindSink() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

Status WriteBehindSink::write(const uint8_t* data, size_t n) {
    while (n > 0) {
        size_t take = std::min(n, kBufSize - filled_);
        std::memcpy(bufs_[filling_].get() + filled_, data, take);
        filled_ += take;
        data += take;
        n -= take;
        if (filled_ == kBufSize)
            if (Status s = handOver(); !s) return s;
    }
    return {};
}

Status WriteBehindSink::handOver() {
    if (!worker_.joinable() && (alone_ || !startThread(worker_, [this] { run(); }))) {
        alone_ = true;  // no thread to be had: written here, as it comes
        Status s = inner_.write(bufs_[filling_].get(), filled_);
        filled_ = 0;
        return s;
    }
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return given_ == nullptr; });  // the other buffer is free again
    // After a full buffer filled_ stays at kBufSize here, so a later write() copies nothing, comes
    // straight back and gets the same error.
    if (error_) return *error_;
    given_ = bufs_[filling_].get();
    givenSize_ = filled_;
    lock.unlock();
    cv_.notify_all();
    filling_ ^= 1;
    filled_ = 0;
    return {};
}

Status WriteBehindSink::finish() {
    if (!worker_.joinable()) {  // never handed over: write it here
        Status s = inner_.write(bufs_[filling_].get(), filled_);
        filled_ = 0;
        return s;
    }
    if (filled_ > 0)
        if (Status s = handOver(); !s) return s;
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return given_ == nullptr; });
    if (error_) return *error_;
    return {};
}

void WriteBehindSink::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        cv_.wait(lock, [this] { return given_ != nullptr || stop_; });
        // A buffer given before stop_ was set is still taken; the thread ends only with the slot
        // empty.
        if (given_ == nullptr) return;  // stopped and idle
        const uint8_t* p = given_;
        size_t n = givenSize_;
        lock.unlock();
        // Read without the lock because only this thread sets error_. After a failure later
        // buffers are skipped, yet the slot is still cleared, or handOver() would wait forever.
        Status s = error_ ? Status{} : inner_.write(p, n);
        lock.lock();
        if (!s && !error_) error_ = std::move(s).error();
        given_ = nullptr;
        cv_.notify_all();
    }
}

}  // namespace lzh
