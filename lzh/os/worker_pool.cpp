// worker_pool.cpp - one queue, one lock, a wake-up only for an idle thread.
#include "lzh/os/worker_pool.h"

#include "lzh/common/run_catching.h"
#include "lzh/os/thread_start.h"

namespace lzh {

// Runs queued tasks on a few threads, with the queue and its counters under one lock. submit()
// starts the threads and appends a task, serve() takes tasks from the front and marks them done,
// and wait() sleeps until its own task is marked. Wake-ups are sparing, so a thread looks at the
// queue before it sleeps.
WorkerPool::WorkerPool(size_t threads) : wanted_(threads ? threads : 1) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool WorkerPool::start() {
    if (threads_.empty()) {
        threads_.reserve(wanted_);
        for (size_t i = 0; i < wanted_; ++i) {
            std::thread t;
            if (!startThread(t, [this] { serve(); })) break;
            threads_.push_back(std::move(t));
        }
    }
    return !threads_.empty();
}

void WorkerPool::submitNow(PoolTask& t, bool ahead) {
    bool wake;
    {
        std::lock_guard lock(mu_);
        if (ahead)
            queue_.push_front(&t);
        else
            queue_.push_back(&t);
        wake = idle_ > 0;
    }
    if (wake) work_.notify_one();
}

void WorkerPool::submit(PoolTask& t) {
    if (!start()) {
        // Set before run(), so that a later wait() returns at once; a throw here leaves submit()
        // itself and thrown_ stays empty.
        t.done_ = true;
        t.run();
        return;
    }
    bool wake;
    {
        std::lock_guard lock(mu_);
        queue_.push_back(&t);
        // With 4 threads asleep, tasks 1 to 7 wake nobody; the 8th wakes one, which wakes the next
        // in serve().
        wake = idle_ == threads_.size() && queue_.size() >= kWakeBatch;
    }
    if (wake) work_.notify_one();
}

void WorkerPool::wait(PoolTask& t) {
    std::unique_lock lock(mu_);
    if (!t.done_) {
        awaited_ = &t;
        if (idle_ == threads_.size()) work_.notify_one();  // fewer than a batch are queued
        done_.wait(lock, [&t] { return t.done_; });
        awaited_ = nullptr;
    }
    if (t.thrown_) std::rethrow_exception(t.thrown_);
}

void WorkerPool::serve() {
    std::unique_lock lock(mu_);
    for (;;) {
        if (queue_.empty() && !stop_) {
            ++idle_;
            work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            --idle_;
        }
        // Tested before the queue is, so tasks still waiting at shutdown are dropped.
        if (stop_) return;
        PoolTask* t = queue_.front();
        queue_.pop_front();
        if (!queue_.empty() && idle_ > 0) work_.notify_one();
        lock.unlock();
        std::exception_ptr thrown = runCatching([t] { t->run(); });
        lock.lock();
        t->thrown_ = thrown;
        t->done_ = true;
        // There is one awaited_ slot, so only one thread may be in wait() at a time.
        if (t == awaited_) done_.notify_one();
    }
}

}  // namespace lzh
