/*
 * Splits a job into numbered parts and runs them at once on long-lived threads plus the calling
 * one. A run publishes the job under the mutex with a new generation number, wakes the workers it
 * needs, does part 0 itself and waits until the pending count is zero. There is one job slot, so
 * runs must not overlap each other or a change of thread count.
 */
#include "StripePool.h"

#include <algorithm>

#include "Picture.h"

namespace engine::render {

StripePool& StripePool::instance() {
  static StripePool pool;
  return pool;
}

StripePool::StripePool() {
  setThreadCount(0);
}

StripePool::~StripePool() {
  stopWorkers();
}

int StripePool::defaultThreadCount() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, Picture::kMaxThreads);
}

void StripePool::setThreadCount(int count) {
  const int wanted = count <= 0 ? defaultThreadCount() : std::min(count, Picture::kMaxThreads);
  if (wanted == count_ && static_cast<int>(workers_.size()) == count_ - 1) return;
  stopWorkers();
  count_ = wanted;
  startWorkers(wanted);
}

void StripePool::startWorkers(int count) {
  // Workers from an earlier set must already be joined, since they index the wake list rebuilt
  // here.
  stopping_ = false;
  // Workers count jobs from now, however late they start running.
  const uint64_t seen = generation_;
  wake_.clear();
  for (int part = 0; part < count; ++part) {
    wake_.push_back(std::make_unique<std::condition_variable>());
  }
  for (int part = 1; part < count; ++part) {
    workers_.emplace_back([this, part, seen] { workerLoop(part, seen); });
  }
}

void StripePool::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (auto& wake : wake_) wake->notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

void StripePool::run(const std::function<void(int, int)>& job, int wanted) {
  // With four threads, wanted 2 gives two parts, so only worker 1 is woken; wanted 0 gives four.
  const int parts = wanted > 0 ? std::min(wanted, count_) : count_;
  if (parts <= 1) {
    job(0, 1);
    return;
  }
  ++sharedRuns_;
  lastSharedParts_ = parts;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    parts_ = parts;
    pending_ = parts - 1;
    ++generation_;
  }
  for (int part = 1; part < parts; ++part) wake_[static_cast<size_t>(part)]->notify_one();
  job(0, parts);
  std::unique_lock<std::mutex> lock(mutex_);
  // Workers hold a bare pointer to the caller's job, so returning earlier could leave it dangling.
  done_.wait(lock, [this] { return pending_ == 0; });
  job_ = nullptr;
}

void StripePool::workerLoop(int part, uint64_t seen) {
  while (true) {
    const std::function<void(int, int)>* job = nullptr;
    int parts = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // A job without a part for this worker passes it by.
      wake_[static_cast<size_t>(part)]->wait(
          lock, [&] { return stopping_ || (generation_ != seen && part < parts_); });
      if (stopping_) return;
      // Remembering the generation keeps this worker from running its part twice.
      seen = generation_;
      job = job_;
      parts = parts_;
    }
    (*job)(part, parts);
    bool last = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last = --pending_ == 0;
    }
    if (last) done_.notify_one();
  }
}

}  // namespace engine::render
