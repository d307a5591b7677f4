// The rows of a picture computed ahead on worker threads and collected in
// order by the thread that puts them on the screen.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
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

  // Runs job on `count` threads of the pool and returns at once. Waits first
  // for the previous job to end. Threads the pool lacks are started here,
  // one after the other, and each takes the job as it comes up.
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
  // What the workers write and the collector reads sits on cache lines of
  // its own: the kernels read the stop flag after every few points, and a
  // line that the row hand-out or a finished row writes would make every
  // one of those reads a miss.
  static constexpr size_t kLine = 64;
  struct alignas(kLine) RowState {
    std::atomic<bool> done{false};
    uint64_t iterations = 0;  // written before done, read after it
  };

  void work();
  uint8_t* coloursOf(size_t index) const { return colours_ + index * stride_; }
  void awaitRow(size_t index, const std::function<void()>& whileWaiting);

  const int first_, last_;
  const size_t stride_;  // bytes from one row's colours to the next, whole lines
  const RowWork rowWork_;
  std::unique_ptr<uint8_t[]> storage_;
  uint8_t* colours_;  // storage_ from its first line start
  std::unique_ptr<RowState[]> rows_;
  alignas(kLine) std::atomic<int> nextRow_;
  alignas(kLine) std::atomic<bool> stop_{false};
  // Rows finished so far: the last one to be finished wakes the collector.
  alignas(kLine) std::atomic<int> rowsDone_{0};
  std::mutex mutex_;
  std::condition_variable rowDone_;
};

}  // namespace spw
