// The rows of a picture computed ahead on worker threads and collected in
// order by the thread that puts them on the screen.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace spw {

// Threads kept for the life of the process, so that a picture of a few
// milliseconds does not spend them on starting threads. One job at a time.
class WorkerPool {
 public:
  static WorkerPool& shared();
  ~WorkerPool();

  // Runs job on `count` threads of the pool (started as needed) and returns
  // at once. Waits first for the previous job to end.
  void start(int count, std::function<void()> job);
  // Waits until every thread has returned from the job.
  void wait();

 private:
  WorkerPool() = default;
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<std::thread> threads_;
  std::function<void()> job_;
  uint64_t generation_ = 0;  // counts the jobs; a thread serves each at most once
  int wanted_ = 0;           // threads the current job asks for
  int taken_ = 0;            // of those, how many have started
  int running_ = 0;          // of those, how many have not yet returned
  bool quit_ = false;
};

// Rows first..last of `columns` colours each. Every worker takes the next
// row not yet taken, so expensive rows spread over the threads.
class RowPipeline {
 public:
  // Computes one row into colours (columns bytes) and returns its iteration
  // count; it may give up when stop is set, since the row is then dropped.
  using RowWork = std::function<uint64_t(int row, uint8_t* colours, const std::atomic<bool>& stop)>;

  RowPipeline(int threads, int first, int last, int columns, RowWork rowWork);
  // Stops the workers after their current row (which they abandon) and
  // waits for them; whatever they computed ahead is thrown away.
  ~RowPipeline();
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  // Waits until the row is computed, calling whileWaiting every few
  // milliseconds meanwhile, and returns its colours (valid until the
  // pipeline ends) and its iteration count.
  const uint8_t* row(int i, uint64_t& iterations, const std::function<void()>& whileWaiting);

 private:
  void work();

  const int first_, last_, columns_;
  const RowWork rowWork_;
  std::vector<uint8_t> colours_;
  std::vector<uint64_t> iterations_;
  std::vector<bool> done_;  // guarded by mutex_, as is rowsDone_
  int rowsDone_ = 0;
  std::atomic<int> nextRow_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable rowDone_;
};

}  // namespace spw
