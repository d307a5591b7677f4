// Where the row pool's time goes on one picture (the deep zoom near the
// boundary, or preset S, 1024x768, double, vector kernel). The pool computes
// it with every row's start and end stamped, and the thread that collects
// the rows in order stamps when it gets each. First the picture on one
// thread gives every row's time alone; then for every run:
//   wall       the picture from the pipeline's start to its end
//   first      until the first row started (waking or starting the workers)
//   all        until the last worker started its first row
//   busy       the share of threads x wall the workers spent in rows
//   tail       from the last row's start to the last row's end
//   longest    the longest row (a long one was mostly off the processor)
//   lag        the longest a finished row waited for the collector
//   end        from the last row's end to the pipeline's end
//   rows       the median of each row's time over its time alone
//   cpu        user and system time of the process
// A last argument makes every other run different, to compare in one run:
// "private-stop" gives the kernels a stop flag nobody else touches, and
// "independent" computes the picture without the pool, on threads of its own
// with every threads-th row each and its own copy of the picture's data.
// Usage: pool_anatomy_bench [deep|S] [threads] [runs] [private-stop|independent]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_pictures.h"
#include "engine/renderer.h"
#include "engine/row_pool.h"
#include "engine/vector_rows.h"

namespace {

using namespace spw;
using Clock = std::chrono::steady_clock;

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct RowStamp {
  Clock::time_point start, end, collected;
  int worker = 0;
};

struct Picture {
  RowKernel<double> kernel;
  std::vector<double> columnX, rowY;
};

Picture makePicture(const Preset& preset) {
  BasicPictureParams<double> p = defaultPictureParams<double>();
  storePreset(p, preset);
  p.scheme = 22;
  const int maxY = 767;
  const double dx = (p.x2 - p.x1) / 1023.0, dy = (p.y1 - p.y2) / maxY;
  Picture picture{makeRowKernel(p), columnValues(p.x1, dx, 1024), {}};
  double cy = p.y2;
  for (int i = 0; i <= (isSymmetric(p) ? maxY / 2 : maxY); ++i, cy = cy + dy) picture.rowY.push_back(cy);
  return picture;
}

enum class Way { Pool, PoolPrivateStop, Independent };

// One run: the stamps of every row.
std::vector<RowStamp> computeStamped(const Picture& picture, int threads, Way way, int run) {
  const int columns = static_cast<int>(picture.columnX.size());
  const int last = static_cast<int>(picture.rowY.size()) - 1;
  std::vector<RowStamp> stamps(picture.rowY.size());
  if (way == Way::Independent) {
    std::vector<std::thread> team;
    for (int t = 0; t < threads; ++t)
      team.emplace_back([&, t] {
        const RowKernel<double> kernel = picture.kernel;
        const std::vector<double> columnX = picture.columnX;
        std::vector<uint8_t> colours(static_cast<size_t>(columns));
        for (int row = t; row <= last; row += threads) {
          RowStamp& s = stamps[static_cast<size_t>(row)];
          s.start = Clock::now();
          s.worker = t;
          computeRowVector(kernel, picture.rowY[static_cast<size_t>(row)], columnX.data(), columns,
                           colours.data());
          s.end = s.collected = Clock::now();
        }
      });
    for (std::thread& thread : team) thread.join();
    return stamps;
  }
  std::atomic<int> workers{0};
  RowPipeline pipeline(
      threads, 0, last, columns, [&](int row, uint8_t* colours, const std::atomic<bool>& stop) {
        thread_local std::atomic<bool> privateStop{false};
        thread_local int worker = 0, workerRun = -1;
        if (workerRun != run) worker = workers.fetch_add(1), workerRun = run;
        RowStamp& s = stamps[static_cast<size_t>(row)];
        s.start = Clock::now();
        s.worker = worker;
        const uint64_t iterations =
            computeRowVector(picture.kernel, picture.rowY[static_cast<size_t>(row)], picture.columnX.data(),
                             columns, colours, way == Way::PoolPrivateStop ? &privateStop : &stop);
        s.end = Clock::now();
        return iterations;
      });
  for (int i = 0; i <= last; ++i) {
    uint64_t iterations = 0;
    pipeline.row(i, iterations, nullptr);
    stamps[static_cast<size_t>(i)].collected = Clock::now();
  }
  return stamps;
}

void printRun(const std::vector<RowStamp>& stamps, const std::vector<double>& alone, int threads,
              Clock::time_point begin, Clock::time_point end, double cpu, const char* way) {
  std::vector<Clock::time_point> firstOfWorker(static_cast<size_t>(threads), Clock::time_point::max());
  double busy = 0, longest = 0, lag = 0;
  Clock::time_point lastStart = begin, lastEnd = begin;
  std::vector<double> slower;
  for (size_t i = 0; i < stamps.size(); ++i) {
    const RowStamp& s = stamps[i];
    auto& first = firstOfWorker[static_cast<size_t>(s.worker) % firstOfWorker.size()];
    first = std::min(first, s.start);
    busy += ms(s.end - s.start);
    longest = std::max(longest, ms(s.end - s.start));
    lag = std::max(lag, ms(s.collected - s.end));
    lastStart = std::max(lastStart, s.start);
    lastEnd = std::max(lastEnd, s.end);
    slower.push_back(ms(s.end - s.start) / alone[i]);
  }
  Clock::time_point firstRow = Clock::time_point::max(), allStarted = begin;
  for (Clock::time_point t : firstOfWorker)
    if (t != Clock::time_point::max()) firstRow = std::min(firstRow, t), allStarted = std::max(allStarted, t);
  std::nth_element(slower.begin(), slower.begin() + static_cast<long>(slower.size() / 2), slower.end());
  const double wall = ms(end - begin);
  std::printf("%8.2f %7.3f %7.3f %6.3f %7.3f %8.3f %7.3f %7.3f %6.3f %8.1f  %s\n", wall, ms(firstRow - begin),
              ms(allStarted - begin), busy / (threads * wall), ms(lastEnd - lastStart), longest, lag,
              ms(end - lastEnd), slower[slower.size() / 2], cpu, way);
}

}  // namespace

int main(int argc, char** argv) {
  const Preset deep = spw::bench::kDeepZoom;
  const bool presetS = argc > 1 && std::strcmp(argv[1], "S") == 0;
  const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : defaultThreadCount();
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 6;
  Way other = Way::Pool;
  if (argc > 4 && std::strcmp(argv[4], "private-stop") == 0) other = Way::PoolPrivateStop;
  if (argc > 4 && std::strcmp(argv[4], "independent") == 0) other = Way::Independent;
  const char* names[] = {"pool", "pool, private stop", "independent threads"};

  const Picture picture = makePicture(presetS ? presets[1] : deep);
  double cpu = cpuMs();
  Clock::time_point begin = Clock::now();
  const std::vector<RowStamp> one = computeStamped(picture, 1, Way::Pool, 0);
  std::printf("%s, %zu rows, one thread %.2f ms, cpu %.1f ms (%s); %d threads:\n", presetS ? "S" : "deep",
              picture.rowY.size(), ms(Clock::now() - begin), cpuMs() - cpu,
              vectorTargetName(vectorRowsTarget()), threads);
  std::vector<double> alone;
  for (const RowStamp& s : one) alone.push_back(ms(s.end - s.start));

  std::printf("%8s %7s %7s %6s %7s %8s %7s %7s %6s %8s\n", "wall ms", "first", "all", "busy", "tail",
              "longest", "lag", "end", "rows", "cpu ms");
  for (int run = 1; run <= runs; ++run) {
    const Way way = run % 2 == 0 ? other : Way::Pool;
    cpu = cpuMs();
    begin = Clock::now();
    const std::vector<RowStamp> stamps = computeStamped(picture, threads, way, run);
    const Clock::time_point end = Clock::now();
    printRun(stamps, alone, threads, begin, end, cpuMs() - cpu, names[static_cast<int>(way)]);
  }
  return 0;
}
