#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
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

  // The outcome of one batch, which every turn that wrote in it holds.
  struct Batch {
    bool ended = false;
    bool committed = false;
  };

  struct Turn {
    std::shared_ptr<Batch> batch;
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
  // After pass(): waits until the turn's batch has ended; false when it failed to commit.
  bool await(const Turn& turn);
  // Ends a turn whose batch could not begin.
  void abandon();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id holder_;
  bool busy_ = false;
  int waiting_ = 0;
  int writes_ = 0;               // writes kept in the open batch
  std::shared_ptr<Batch> open_;  // the batch that turns now write in, if one is open
};

}  // namespace standin
