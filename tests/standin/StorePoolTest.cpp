// The pool's stores written from many threads at once: writes that queue up share a batch,
// and each is answered only once it has committed.

#include "standin/StorePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "standin/ServiceError.h"
#include "standin/WriteBatches.h"

namespace {

using namespace standin;

Installation installationIn(const std::filesystem::path& folder) {
  Installation installation;
  installation.folder = folder;
  installation.database = folder / "cloud.db";
  installation.filesFolder = folder / "files";
  return installation;
}

// Every write is visible to every other connection as soon as it returns, each is stored once,
// and a write refused inside a batch (a taken name) takes none of the others with it.
TEST(StorePoolTest, WritesFromManyThreadsAreStoredOnceAndSeenOnceAnswered) {
  TempFolder folder;
  const Installation installation = installationIn(folder.path());
  constexpr int kThreads = 8;
  constexpr int kWrites = 150;
  std::atomic<int> unseen{0};
  std::atomic<int> takenRefusals{0};
  std::atomic<int> otherFailures{0};
  {
    StorePool pool(installation, systemWallClock(), DocumentStore::Limits{}, kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kWrites; ++i) {
          const std::string tag = std::to_string(t) + "-" + std::to_string(i);
          try {
            pool.borrow()->documents.insert("page", "obj", R"({"tag":")" + tag + R"("})");
            // Answered, so committed: another connection finds it at once.
            if (pool.borrow()
                    ->documents.find("page", "obj", DocumentQuery::equals("tag", tag))
                    .recordCount != 1) {
              ++unseen;
            }
            if (i % 10 == 0) {
              pool.borrow()->files.upload(tag + ".png", "IMAGE", "file", tag);
              pool.borrow()->files.upload("taken.png", "IMAGE", "file", tag);
            }
          } catch (const ServiceError& error) {
            if (error.appErrorCode() == appcode::kFileExists) {
              ++takenRefusals;
            } else {
              ++otherFailures;
            }
          } catch (...) {
            ++otherFailures;
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  EXPECT_EQ(unseen.load(), 0);
  EXPECT_EQ(otherFailures.load(), 0);
  EXPECT_EQ(takenRefusals.load(), kThreads * (kWrites / 10) - 1);  // one upload takes the name

  Database db(installation.database.string());
  DocumentStore documents(db, systemWallClock());
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWrites; ++i) {
      const std::string tag = std::to_string(t) + "-" + std::to_string(i);
      EXPECT_EQ(documents.find("page", "obj", DocumentQuery::equals("tag", tag)).recordCount, 1)
          << tag;
    }
  }
  EXPECT_EQ(documents
                .find("page", "obj",
                      DocumentQuery::parse(R"([{"key":"x","value":"-","operator":"$ne"}])"))
                .recordCount,
            kThreads * kWrites);
  FileStore files(db, installation.filesFolder, systemWallClock());
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWrites; i += 10) {
      EXPECT_TRUE(files.pathOf(std::to_string(t) + "-" + std::to_string(i) + ".png"));
    }
  }
  EXPECT_TRUE(files.pathOf("taken.png"));
  // Nothing but the stored files is left in the folder.
  int stored = 0;
  for (const auto& entry : std::filesystem::directory_iterator(installation.filesFolder)) {
    EXPECT_NE(entry.path().filename().string().rfind(".upload-", 0), 0u) << entry.path();
    ++stored;
  }
  EXPECT_EQ(stored, kThreads * (kWrites / 10) + 1);
}

// Removals and uploads of one name from many threads: once they are done, the name's record
// and its file are there together or gone together, round after round.
TEST(StorePoolTest, RemovalsAndUploadsOfOneNameKeepRecordAndFileTogether) {
  TempFolder folder;
  const Installation installation = installationIn(folder.path());
  StorePool pool(installation, systemWallClock(), DocumentStore::Limits{}, 6);
  int inStep = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int t = 0; t < 6; ++t) {
      threads.emplace_back([&, t] {
        ++ready;
        while (ready < 6) std::this_thread::yield();  // all at once
        try {
          if (t % 2 == 0) {
            pool.borrow()->files.upload("one.png", "IMAGE", "file", "bytes");
          } else {
            pool.borrow()->files.remove("one.png");
          }
        } catch (const ServiceError&) {
          // taken, or already removed
        }
      });
    }
    for (auto& thread : threads) thread.join();
    const bool recorded = pool.borrow()->files.pathOf("one.png").has_value();
    EXPECT_EQ(recorded, std::filesystem::exists(installation.filesFolder / "one.png"))
        << "round " << round;
    inStep += recorded ? 1 : 0;
  }
  EXPECT_GT(inStep, 0);  // some rounds ended with the file stored
  // Every file moved aside by a removal went once the removal committed.
  for (const auto& entry : std::filesystem::directory_iterator(installation.filesFolder)) {
    EXPECT_EQ(entry.path().filename(), "one.png");
  }
}

// Every writer of a batch learns that batch's own outcome, however many batches ended between
// its turn and its asking: a write of a batch that failed is never taken for committed.
TEST(WriteBatchesTest, EachWriterLearnsItsOwnBatchsOutcomeHoweverLateItAsks) {
  WriteBatches batches;
  const WriteBatches::Turn first = batches.take();
  EXPECT_TRUE(first.beginsBatch);
  batches.wrote();
  batches.pass();  // others wait: the batch stays open
  const WriteBatches::Turn second = batches.take();
  EXPECT_FALSE(second.beginsBatch);
  batches.wrote();
  batches.finishBatch(false);
  WriteBatches::Turn later;
  for (int i = 0; i < 1500; ++i) {
    later = batches.take();
    EXPECT_TRUE(later.beginsBatch);
    batches.wrote();
    batches.finishBatch(true);
  }
  EXPECT_FALSE(batches.await(first));
  EXPECT_FALSE(batches.await(second));
  EXPECT_TRUE(batches.await(later));
}

}  // namespace
