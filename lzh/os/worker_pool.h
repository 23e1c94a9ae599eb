// worker_pool.h - a few threads that run queued tasks, for work whose results
// the caller takes back in an order of its own.
//
// Tasks are started in the order given; the caller waits for any one of them
// by itself. Threads start with the first task, so a pool that is never used
// costs nothing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace lzh {

class PoolTask {
  public:
    virtual ~PoolTask() = default;
    virtual void run() = 0;

  private:
    friend class WorkerPool;
    bool done_ = false;          // guarded by the pool's lock
    std::exception_ptr thrown_;  // what run() threw, thrown again by wait()
};

class WorkerPool {
  public:
    explicit WorkerPool(size_t threads);
    // Waits for the tasks being run; those not started are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `t`, which stays the caller's and must outlive its wait() or the
    // pool. Where no thread can be started it runs here and now.
    void submit(PoolTask& t);
    // As submit(), but an idle thread is woken for `t` at once, and `ahead`
    // queues it before every task waiting: for tasks that tasks submit, or
    // that the caller awaits by other means than wait(). Before start(), it
    // only queues `t`.
    void submitNow(PoolTask& t, bool ahead);
    // Starts the threads now (submit() does at its first call); false where
    // none can be started.
    bool start();
    // Returns once `t` (submitted) has run; throws what its run() threw.
    void wait(PoolTask& t);

  private:
    // Tasks queued before the caller wakes a sleeping pool. A wake-up costs
    // the caller several microseconds, as much as a small task, so it comes
    // once per few tasks; a woken thread wakes the next while work is left.
    static constexpr size_t kWakeBatch = 8;

    void serve();

    size_t wanted_;
    std::mutex mu_;
    std::condition_variable work_;  // the threads wait for tasks
    std::condition_variable done_;  // the caller waits for a task
    std::deque<PoolTask*> queue_;
    PoolTask* awaited_ = nullptr;  // what the caller waits for: the one wake-up it needs
    size_t idle_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lzh
