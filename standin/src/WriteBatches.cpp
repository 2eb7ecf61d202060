/*
 * Lets threads take turns writing into one shared batch, so that a single commit can serve several
 * of them. A turn ends in finishBatch, in pass, which leaves the batch open for the next thread,
 * or in abandon. A thread that passed learns the outcome through await, from the Batch its Turn
 * shares.
 */
#include "standin/WriteBatches.h"

namespace standin {

WriteBatches::Turn WriteBatches::take() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_;
  changed_.wait(lock, [&] { return !busy_; });
  --waiting_;
  busy_ = true;
  holder_ = std::this_thread::get_id();
  const bool begins = !open_;
  if (begins) open_ = std::make_shared<Batch>();
  return Turn{open_, begins};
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
  // With nobody waiting, no later turn is sure to commit; the write limit keeps a steady queue
  // from postponing it forever.
  return waiting_ == 0 || writes_ >= kMaxWrites;
}

void WriteBatches::finishBatch(bool committed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_->ended = true;
    open_->committed = committed;
    open_.reset();
    writes_ = 0;
    busy_ = false;
    holder_ = std::thread::id();
  }
  // Wakes all, because threads in take and in await sleep on the same condition variable.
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

bool WriteBatches::await(const Turn& turn) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return turn.batch->ended; });
  return turn.batch->committed;
}

void WriteBatches::abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.reset();  // nobody else wrote in it
    busy_ = false;
    holder_ = std::thread::id();
  }
  changed_.notify_all();
}

}  // namespace standin
