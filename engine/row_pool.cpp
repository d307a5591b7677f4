/*
 * Runs one job at a time on a growing set of threads and uses it to compute rows ahead of the
 * thread that collects them. A pipeline hands its work loop to the pool; the workers draw row
 * numbers from an atomic counter, fill each row's own slot and publish it through the done flag,
 * which the collector checks before reading. The pool's start and wait both block until the
 * running job has ended, so a job must call neither.
 */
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
    // A thread that sees quit_ leaves without taking the job, so quit_ may be set only once
    // running_ is 0.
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
    job_ = std::move(job);
    wanted_ = count;
    taken_ = 0;
    running_ = count;
    ++generation_;
  }
  wake_.notify_all();
  // Starting a thread takes tens of microseconds: the first ones already
  // work while the later ones start.
  for (;;) {
    std::lock_guard lock(mutex_);
    if (static_cast<int>(threads_.size()) >= count) break;
    threads_.emplace_back([this] { serve(); });
  }
}

void WorkerPool::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return running_ == 0; });
}

void WorkerPool::serve() {
  std::unique_lock lock(mutex_);
  uint64_t served = 0;
  for (;;) {
    // With 8 threads and a count of 4, taken_ reaches 4 and the other threads sleep on. A new
    // thread has served 0 while generation_ is at least 1, so it takes the job without the notify
    // it missed.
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

namespace {

// Rounds up to whole lines: 100 bytes at 64 give 163 / 64 * 64 = 128, and 128 stays 128.
size_t wholeLines(size_t bytes, size_t line) {
  return (bytes + line - 1) / line * line;
}

}  // namespace

RowPipeline::RowPipeline(int threads, int first, int last, int columns, RowWork rowWork)
    : first_(first),
      last_(last),
      stride_(wholeLines(static_cast<size_t>(columns), kLine)),
      rowWork_(std::move(rowWork)),
      storage_(new uint8_t[static_cast<size_t>(last - first + 1) * stride_ + kLine - 1]),
      colours_(storage_.get() + (kLine - reinterpret_cast<uintptr_t>(storage_.get()) % kLine) % kLine),
      rows_(new RowState[static_cast<size_t>(last - first + 1)]),
      nextRow_(first) {
  WorkerPool::shared().start(threads, [this] { work(); });
}

RowPipeline::~RowPipeline() {
  stop_ = true;
  WorkerPool::shared().wait();
}

void RowPipeline::work() {
  for (;;) {
    const int row = nextRow_.fetch_add(1, std::memory_order_relaxed);
    if (row > last_ || stop_.load(std::memory_order_relaxed)) return;
    const auto index = static_cast<size_t>(row - first_);
    RowState& state = rows_[index];
    state.iterations = rowWork_(row, coloursOf(index), stop_);
    state.done.store(true, std::memory_order_release);
    if (rowsDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == last_ - first_ + 1) {
      // Taking the mutex keeps the notify from falling between the collector's test of done and
      // its sleep, which would cost it the rest of the millisecond.
      std::lock_guard lock(mutex_);
      rowDone_.notify_one();
    }
  }
}

void RowPipeline::awaitRow(size_t index, const std::function<void()>& whileWaiting) {
  using Clock = std::chrono::steady_clock;
  const std::atomic<bool>& done = rows_[index].done;
  const auto isDone = [&] { return done.load(std::memory_order_acquire); };
  Clock::time_point lastCall = Clock::now();
  std::unique_lock lock(mutex_);
  // Only the last row to be finished wakes this thread; until then it looks
  // every millisecond, which costs less than a wake-up for every row.
  while (!rowDone_.wait_for(lock, std::chrono::milliseconds(1), isDone)) {
    if (!whileWaiting || Clock::now() - lastCall < std::chrono::milliseconds(10)) continue;
    // The worker that finishes the last row needs this mutex, so it is not held during the
    // callback.
    lock.unlock();
    whileWaiting();
    lock.lock();
    lastCall = Clock::now();
  }
}

const uint8_t* RowPipeline::row(int i, uint64_t& iterations, const std::function<void()>& whileWaiting) {
  const auto index = static_cast<size_t>(i - first_);
  // A row finished while the collector was busy is taken without a lock.
  if (!rows_[index].done.load(std::memory_order_acquire)) awaitRow(index, whileWaiting);
  iterations = rows_[index].iterations;
  return coloursOf(index);
}

}  // namespace spw
