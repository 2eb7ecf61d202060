#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standin/DataFolder.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"
#include "standin/UserStore.h"
#include "standin/WallClock.h"

namespace standin {

// The stores of the request threads: each set reads on an SQLite connection of its own, so that
// reads run side by side (the database is in WAL mode), and all of them write on the pool's one
// writing connection in turns, one write after another, in batches that commit once for all
// the writes that queued meanwhile; that connection's cache stays warm, since no other
// connection changes the database. A thread of the pool's own checkpoints the WAL once it has
// grown, so no write waits for those flushes.
class StorePool {
 public:
  // The stores of one reading connection.
  struct Stores {
    Stores(const Installation& installation, const WallClock& clock, DocumentStore::Limits limits,
           Database& writes);
    Database database;
    DocumentStore documents;
    UserStore users;
    FileStore files;
  };

  // A set of stores lent to one request, given back when it goes.
  class Lease {
   public:
    Lease(StorePool& pool, std::unique_ptr<Stores> stores)
        : pool_(pool), stores_(std::move(stores)) {}
    ~Lease() { pool_.giveBack(std::move(stores_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Stores* operator->() const { return stores_.get(); }

   private:
    StorePool& pool_;
    std::unique_ptr<Stores> stores_;
  };

  // Opens all `size` connections at once, before any request, so that the file store's
  // start-up clean-up never meets an upload.
  StorePool(const Installation& installation, const WallClock& clock, DocumentStore::Limits limits,
            std::size_t size);
  ~StorePool();
  StorePool(const StorePool&) = delete;
  StorePool& operator=(const StorePool&) = delete;

  // WAL pages past which a checkpoint runs (SQLite's own default).
  static constexpr int kCheckpointPages = 1000;

  // Waits until a set is free; a pool as large as the request threads never waits.
  Lease borrow();

 private:
  void giveBack(std::unique_ptr<Stores> stores);
  void checkpoints();

  WriteBatches batches_;
  Database writes_;       // used only inside write transactions, in turns of batches_
  Database checkpoints_;  // used only by checkpointer_
  std::mutex walMutex_;
  std::condition_variable walGrew_;
  bool checkpointDue_ = false;
  bool stopping_ = false;
  std::thread checkpointer_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Stores>> idle_;
};

}  // namespace standin
