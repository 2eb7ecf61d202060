/*
 * Lends sets of stores to one borrower at a time and checkpoints the database on a thread of its
 * own. Each set reads through its own Database, while writes_ is shared by them all. borrow sleeps
 * until a set is idle and giveBack wakes one sleeper; page reports from the write side wake the
 * checkpoint thread through checkpointDue_.
 */
#include "standin/StorePool.h"

#include <algorithm>

namespace standin {

StorePool::Stores::Stores(const Installation& installation, const WallClock& clock,
                          DocumentStore::Limits limits, Database& writes)
    : database(installation.database.string()),
      documents(database, writes, clock, limits),
      users(database, writes, clock),
      files(database, writes, installation.filesFolder, clock) {}

StorePool::StorePool(const Installation& installation, const WallClock& clock,
                     DocumentStore::Limits limits, std::size_t size)
    : writes_(installation.database.string(), &batches_),
      checkpoints_(installation.database.string()) {
  writes_.watchWal([this](int pages) {
    if (pages < kCheckpointPages) return;
    {
      std::lock_guard<std::mutex> lock(walMutex_);
      checkpointDue_ = true;
    }
    walGrew_.notify_one();
  });
  // A size of 0 still makes one set, or borrow would wait forever.
  for (std::size_t i = 0; i < std::max<std::size_t>(size, 1); ++i) {
    idle_.push_back(std::make_unique<Stores>(installation, clock, limits, writes_));
  }
  checkpointer_ = std::thread(&StorePool::checkpoints, this);
}

StorePool::~StorePool() {
  {
    std::lock_guard<std::mutex> lock(walMutex_);
    // Set under walMutex_, so the thread cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  walGrew_.notify_one();
  checkpointer_.join();
}

void StorePool::checkpoints() {
  std::unique_lock<std::mutex> lock(walMutex_);
  while (true) {
    walGrew_.wait(lock, [&] { return checkpointDue_ || stopping_; });
    if (stopping_) return;
    // Cleared before unlocking, so a report that arrives during the checkpoint earns another
    // round.
    checkpointDue_ = false;
    lock.unlock();
    checkpoints_.checkpoint();
    lock.lock();
  }
}

StorePool::Lease StorePool::borrow() {
  std::unique_lock<std::mutex> lock(mutex_);
  returned_.wait(lock, [&] { return !idle_.empty(); });
  std::unique_ptr<Stores> stores = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(stores));
}

void StorePool::giveBack(std::unique_ptr<Stores> stores) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(stores));
  }
  returned_.notify_one();
}

}  // namespace standin
