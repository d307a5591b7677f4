#include "engine/row_pool.h"

#include <chrono>

namespace spw {

WorkerPool& WorkerPool::shared() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0; });
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::start(int count, std::function<void()> job) {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0; });
    while (static_cast<int>(threads_.size()) < count) threads_.emplace_back([this] { serve(); });
    job_ = std::move(job);
    wanted_ = count;
    taken_ = 0;
    running_ = count;
    ++generation_;
  }
  wake_.notify_all();
}

void WorkerPool::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return running_ == 0; });
}

void WorkerPool::serve() {
  std::unique_lock lock(mutex_);
  uint64_t served = 0;
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || (served != generation_ && taken_ < wanted_); });
    if (quit_) return;
    served = generation_;
    ++taken_;
    lock.unlock();
    job_();  // not replaced before every thread has returned from it
    lock.lock();
    if (--running_ == 0) idle_.notify_all();
  }
}

RowPipeline::RowPipeline(int threads, int first, int last, int columns, RowWork rowWork)
    : first_(first),
      last_(last),
      columns_(columns),
      rowWork_(std::move(rowWork)),
      colours_(static_cast<size_t>(last - first + 1) * static_cast<size_t>(columns)),
      iterations_(static_cast<size_t>(last - first + 1)),
      done_(static_cast<size_t>(last - first + 1)),
      nextRow_(first) {
  WorkerPool::shared().start(threads, [this] { work(); });
}

RowPipeline::~RowPipeline() {
  stop_ = true;
  WorkerPool::shared().wait();
}

void RowPipeline::work() {
  for (;;) {
    const int row = nextRow_.fetch_add(1);
    if (row > last_ || stop_) return;
    const auto index = static_cast<size_t>(row - first_);
    uint8_t* colours = colours_.data() + index * static_cast<size_t>(columns_);
    const uint64_t iterations = rowWork_(row, colours, stop_);
    bool allDone = false;
    {
      std::lock_guard lock(mutex_);
      iterations_[index] = iterations;
      done_[index] = true;
      allDone = ++rowsDone_ == static_cast<int>(done_.size());
    }
    if (allDone) rowDone_.notify_one();
  }
}

const uint8_t* RowPipeline::row(int i, uint64_t& iterations, const std::function<void()>& whileWaiting) {
  const auto index = static_cast<size_t>(i - first_);
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastCall = Clock::now();
  std::unique_lock lock(mutex_);
  // Only the last row wakes this thread; until then it looks every
  // millisecond, which costs less than a wake-up for every row.
  while (!done_[index]) {
    rowDone_.wait_for(lock, std::chrono::milliseconds(1));
    if (done_[index] || !whileWaiting || Clock::now() - lastCall < std::chrono::milliseconds(10)) continue;
    lock.unlock();
    whileWaiting();
    lock.lock();
    lastCall = Clock::now();
  }
  iterations = iterations_[index];
  return colours_.data() + index * static_cast<size_t>(columns_);
}

}  // namespace spw
