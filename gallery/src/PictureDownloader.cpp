/*
 * Downloads pictures over HTTP or HTTPS into cache files, one at a time, on a single background
 * thread. fetch() queues a job and returns at once; run() takes jobs in order and hands each to
 * transfer(), which streams into a partial file and renames it over the cache path only on full
 * success. The caller and the worker share the Job: cancelled_ carries a stop request to the
 * worker, and state_ publishes the outcome.
 */
#include "gallery/PictureDownloader.h"

#include <curl/curl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "cloud/CloudSettings.h"

// mutex guards jobs; ready is signalled after each push so that run() can sleep while the deque is
// empty.
struct PictureDownloader::Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::shared_ptr<Job>> jobs;
};

namespace {

// What the write and progress callbacks of one transfer see.
struct Sink {
  std::FILE* file = nullptr;
  std::int64_t written = 0;
  std::int64_t maxBytes = 0;
  const std::atomic<bool>* cancelled = nullptr;
  bool overLimit = false;
};

// Returning fewer bytes than were offered makes libcurl stop the transfer, which is how
// cancellation, the size limit and a short disk write all end it.
std::size_t writeBlock(char* data, std::size_t size, std::size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const std::size_t bytes = size * count;
  if (sink->cancelled->load(std::memory_order_acquire)) return 0;
  // The block is refused whole before any of it is written: with maxBytes 1000 and 900 written,
  // 100 more bytes pass but 101 do not.
  if (sink->written + static_cast<std::int64_t>(bytes) > sink->maxBytes) {
    sink->overLimit = true;
    return 0;  // ends the transfer with a write error
  }
  const std::size_t done = std::fwrite(data, 1, bytes, sink->file);
  sink->written += static_cast<std::int64_t>(done);
  return done;
}

// libcurl calls this even while no data arrives, so a cancel also takes effect during connecting
// or a stall; a non-zero result aborts.
int progress(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(target);
  return sink->cancelled->load(std::memory_order_acquire) ? 1 : 0;
}

// A partial file beside the cache file, named after the process and a counter, so that no two
// transfers write into one.
std::string partialPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return (folder / (".download-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1)) + ".partial"))
      .string();
}

}  // namespace

PictureDownloader& PictureDownloader::shared() {
  // Never deleted, because the detached worker keeps using this object until the process ends.
  static PictureDownloader* downloader = new PictureDownloader();
  return *downloader;
}

PictureDownloader::Limits& PictureDownloader::limits() {
  static Limits limits;
  return limits;
}

// The queue and libcurl's global state must both exist before the thread starts, as run() uses
// them straight away.
PictureDownloader::PictureDownloader() : queue_(new Queue()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::thread([this] { run(); }).detach();
}

std::shared_ptr<PictureDownloader::Job> PictureDownloader::fetch(const std::string& url,
                                                                 const std::string& cachePath) {
  auto job = std::make_shared<Job>();
  job->url_ = url;
  job->path_ = cachePath;
  job->caFile_ = CloudSettings::active().caFile;
  // The job keeps its own limits, so a later change to limits() affects only jobs fetched after
  // it.
  job->limits_ = limits();
  {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->jobs.push_back(job);
  }
  queue_->ready.notify_one();
  return job;
}

void PictureDownloader::run() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(queue_->mutex);
      // The predicate is tested before sleeping, so a job pushed before the worker waits is not
      // missed.
      queue_->ready.wait(lock, [this] { return !queue_->jobs.empty(); });
      job = std::move(queue_->jobs.front());
      queue_->jobs.pop_front();
    }
    // Runs outside the lock, so fetch() never waits for a download.
    transfer(*job);
  }
}

void PictureDownloader::transfer(Job& job) {
  auto fail = [&job](const std::string& why) {
    job.error_ = why;
    // error_ is written before this release store, so a reader that loads the state with acquire
    // also sees the text.
    job.state_.store(Job::kFailed, std::memory_order_release);
  };
  if (job.isCancelled()) return fail("cancelled");
  CURL* curl = curl_easy_init();
  if (!curl) return fail("no transfer handle");
  const std::string partial = partialPathFor(job.path_);
  Sink sink;
  sink.file = std::fopen(partial.c_str(), "wb");
  sink.maxBytes = job.limits_.maxBytes;
  sink.cancelled = &job.cancelled_;
  if (!sink.file) {
    curl_easy_cleanup(curl);
    return fail("the cache file cannot be written");
  }
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_URL, job.url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!job.caFile_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, job.caFile_.c_str());
  // Keeps libcurl from using signals for timeouts, which are not safe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.limits_.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.limits_.totalSeconds);
  // Together with the next option: under 1 byte per second for stallSeconds ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, job.limits_.stallSeconds);
  // Rejects a declared size that is too large up front; writeBlock covers bodies whose size is not
  // announced.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits_.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBlock);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // fclose flushes the last buffered bytes, so a full disk may show up only here.
  const bool closed = std::fclose(sink.file) == 0;

  std::string why;
  // Cancellation and the size limit also surface as libcurl errors, so they are tested before the
  // general result. An HTTP error such as 404 still gives CURLE_OK and needs its own status test.
  if (job.isCancelled()) {
    why = "cancelled";
  } else if (sink.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
    why = "the picture is over the size limit";
  } else if (result != CURLE_OK) {
    why = errorText[0] ? errorText : curl_easy_strerror(result);
  } else if (status != 200) {
    why = "status " + std::to_string(status);
  } else if (!closed) {
    why = "the cache file cannot be written";
  }
  std::error_code error;
  if (!why.empty()) {
    std::filesystem::remove(partial, error);
    return fail(why);
  }
  // Both names are in one folder, so the rename moves no data and the cache path never holds a
  // half-written picture.
  std::filesystem::rename(partial, job.path_, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return fail("the cache file cannot be written");
  }
  job.state_.store(Job::kSucceeded, std::memory_order_release);
}
