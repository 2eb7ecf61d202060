#include "standin/WriteBatches.h"

namespace standin {

WriteBatches::Turn WriteBatches::take() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_;
  changed_.wait(lock, [&] { return !busy_; });
  --waiting_;
  busy_ = true;
  holder_ = std::this_thread::get_id();
  Turn turn{batch_, !open_};
  open_ = true;
  return turn;
}

bool WriteBatches::heldHere() {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_ && holder_ == std::this_thread::get_id();
}

void WriteBatches::wrote() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++writes_;
}

bool WriteBatches::mustCommit() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_ == 0 || writes_ >= kMaxWrites;
}

void WriteBatches::finishBatch(bool committed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!committed) failed_.insert(batch_);
    // Only writers still waiting for a batch ask about it; a thousand back is long past.
    while (!failed_.empty() && *failed_.begin() + 1000 < batch_) failed_.erase(failed_.begin());
    finished_ = batch_++;
    open_ = false;
    writes_ = 0;
    busy_ = false;
    holder_ = std::thread::id();
  }
  changed_.notify_all();
}

void WriteBatches::pass() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = false;
    holder_ = std::thread::id();
  }
  changed_.notify_all();
}

bool WriteBatches::await(std::uint64_t batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return finished_ >= batch; });
  return failed_.count(batch) == 0;
}

void WriteBatches::abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    busy_ = false;
    holder_ = std::thread::id();
  }
  changed_.notify_all();
}

}  // namespace standin
