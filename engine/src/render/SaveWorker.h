#pragma once
// Writes render-target saves on a thread of its own, one at a time in the order they were
// asked: turns the snapshot into straight colours, encodes the PNG and writes the file, so none
// of that stalls the main loop. It only reports how each save went; the render target posts
// the completion back to the main loop. Started by the first save; finishes what is queued
// when the program ends.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::render {

class SaveWorker {
 public:
  // One save: the picture as premultiplied ARGB32 words, rows top first, and where it goes.
  struct Job {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool withAlpha = true;
    std::string path;
  };
  // How one save went, once it has run.
  class Ticket {
   public:
    // Whether the save has run, without waiting.
    bool ready();
    // Blocks until the save has run; true when the file was written.
    bool wait();
    // Why it failed (empty when it did not).
    std::string error();

   private:
    friend class SaveWorker;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    bool ok_ = false;
    std::string error_;
  };

  static SaveWorker& instance();
  ~SaveWorker();

  std::shared_ptr<Ticket> submit(Job job);
  // Blocks until every save asked so far has run.
  void waitUntilIdle();
  // Blocks while a save of `path` (a full path, or a name it ends in) is queued or being
  // written, so a reader never finds the file missing or old.
  void waitForFile(const std::string& path);

 private:
  SaveWorker() = default;
  void loop();
  static void run(Job& job, Ticket& ticket);
  bool writing(const std::string& path) const;  // under mutex_

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::pair<Job, std::shared_ptr<Ticket>>> queue_;
  int busy_ = 0;         // saves taken off the queue and not yet finished
  std::string current_;  // the path of the one being written
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine::render
