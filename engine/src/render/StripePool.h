#pragma once
// The renderer's small thread pool: runs one job as n parts at once, part 0 on the calling
// thread and the others on worker threads, and returns when every part is done. The renderer's
// parts take interleaved row stripes of a picture, so no two ever touch the same pixel.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::render {

class StripePool {
 public:
  static StripePool& instance();
  ~StripePool();

  // 1 to the most the renderer uses; 0 or less picks the default (the machine's cores, at most
  // that many). Call it only between jobs, from the thread that runs them.
  void setThreadCount(int count);
  int threadCount() const { return count_; }
  static int defaultThreadCount();

  // Runs job(part, parts) for every part in [0, parts), parts = threadCount(), or `parts` when
  // that is fewer (at least 1): only the workers with a part are woken.
  void run(const std::function<void(int part, int parts)>& job, int parts = 0);
  // Jobs run on more than one thread so far (for tests).
  uint64_t sharedRuns() const { return sharedRuns_; }
  // The parts of the last of them.
  int lastSharedParts() const { return lastSharedParts_; }

 private:
  StripePool();
  void startWorkers(int count);
  void stopWorkers();
  void workerLoop(int part, uint64_t seen);

  int count_ = 1;
  uint64_t sharedRuns_ = 0;
  int lastSharedParts_ = 0;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  // One per worker (part 1 up), so that a job of few parts wakes only its own.
  std::vector<std::unique_ptr<std::condition_variable>> wake_;
  std::condition_variable done_;
  const std::function<void(int, int)>* job_ = nullptr;
  int parts_ = 0;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool stopping_ = false;
};

}  // namespace engine::render
