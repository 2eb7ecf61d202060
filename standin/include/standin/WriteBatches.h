#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace standin {

// Turns for the threads that write on one shared SQLite connection. Each takes its turn alone;
// the writes of turns that follow each other while others wait share one SQLite transaction
// (a batch), committed once for all of them by the last turn that finds nobody waiting. A
// write counts as done only once its batch has committed, so one flush to the WAL serves many
// writes and a slow commit does not hold each of them in turn.
class WriteBatches {
 public:
  // A batch ends after this many writes even when more are waiting.
  static constexpr int kMaxWrites = 64;

  struct Turn {
    std::uint64_t batch = 0;
    bool beginsBatch = false;  // no batch is open: the turn must begin the SQLite transaction
  };

  // Waits for the calling thread's turn.
  Turn take();
  // True while the calling thread holds a turn (so a transaction inside it only nests).
  bool heldHere();
  // The turn's write is complete (its part of the batch is kept).
  void wrote();
  // Whether the turn now ending must commit the batch: nobody waits, or the batch is full.
  // Only when it has writes of others or its own does committing matter.
  bool mustCommit();
  // Ends the turn that committed (or failed to commit) the batch: the batch's writers learn
  // the outcome.
  void finishBatch(bool committed);
  // Ends a turn that leaves the batch open for the writers that wait.
  void pass();
  // After pass(): waits until the batch has ended; false when it failed to commit.
  bool await(std::uint64_t batch);
  // Ends a turn whose batch could not begin.
  void abandon();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id holder_;
  bool busy_ = false;
  bool open_ = false;
  int waiting_ = 0;
  int writes_ = 0;                  // writes kept in the open batch
  std::uint64_t batch_ = 1;         // the open (or next) batch
  std::uint64_t finished_ = 0;      // batches up to this one have ended
  std::set<std::uint64_t> failed_;  // recent batches that failed to commit
};

}  // namespace standin
