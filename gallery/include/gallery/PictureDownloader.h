#pragma once
// Fetches gallery pictures into the picture cache on a thread of its own, one picture at a time
// in the order asked, so that a slow or stalled picture host never holds up the frame loop. The
// main loop starts a job and asks it each frame whether it has ended.
//
// Only a whole 200 answer of at most 10 MB over http or https (redirects included) becomes the
// cache file, and only once it has fully arrived: the bytes go to a partial file first, which is
// renamed into place on success and removed on any failure, so a failed picture is never cached.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class PictureDownloader {
 public:
  struct Limits {
    long connectSeconds = 10;  // to reach the host
    long stallSeconds = 15;    // with no byte arriving
    long totalSeconds = 60;    // for the whole transfer
    std::int64_t maxBytes = 10 * 1024 * 1024;
  };

  // One picture's transfer, shared by the main thread and the download thread.
  class Job {
   public:
    bool isDone() const { return state_.load(std::memory_order_acquire) != kRunning; }
    // Valid once done: the cache file holds the picture.
    bool succeeded() const { return state_.load(std::memory_order_acquire) == kSucceeded; }
    // Valid once done: why it failed ("" on success).
    const std::string& error() const { return error_; }
    // Ends the transfer at its next chance; its file is then not kept.
    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

   private:
    friend class PictureDownloader;
    static constexpr int kRunning = 0;
    static constexpr int kSucceeded = 1;
    static constexpr int kFailed = 2;

    std::string url_;
    std::string path_;
    std::string caFile_;
    Limits limits_;
    std::string error_;
    std::atomic<int> state_{kRunning};
    std::atomic<bool> cancelled_{false};
  };

  // The one downloader of the process, started on first use (main thread) and never stopped.
  static PictureDownloader& shared();

  // Queues the transfer of `url` into the file `cachePath`. The host is trusted as the cloud
  // client trusts the service: against the CA file of the active cloud settings when there is
  // one. Call on the main thread.
  std::shared_ptr<Job> fetch(const std::string& url, const std::string& cachePath);

  // The limits of jobs started from now on (tests shorten them). Main thread only.
  static Limits& limits();

 private:
  PictureDownloader();
  void run();
  static void transfer(Job& job);

  struct Queue;
  Queue* queue_;
};
