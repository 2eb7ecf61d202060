/*
 * Saves pass from submit through a locked queue to one background thread, which encodes and writes
 * each PNG. The worker's mutex_ guards the queue and the busy state, while each ticket has its own
 * lock for its result. A ticket is marked done before busy_ drops, so ready() can be true while
 * waitForFile still blocks briefly.
 */
#include "SaveWorker.h"

#include "textures/PngWriter.h"

namespace engine::render {

bool SaveWorker::Ticket::ready() {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

bool SaveWorker::Ticket::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  doneChanged_.wait(lock, [this] { return done_; });
  return ok_;
}

std::string SaveWorker::Ticket::error() {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

SaveWorker& SaveWorker::instance() {
  static SaveWorker worker;
  return worker;
}

SaveWorker::~SaveWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<SaveWorker::Ticket> SaveWorker::submit(Job job) {
  auto ticket = std::make_shared<Ticket>();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under the lock, so two simultaneous first saves cannot both start a thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    queue_.emplace_back(std::move(job), ticket);
  }
  wake_.notify_one();
  return ticket;
}

void SaveWorker::waitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

bool SaveWorker::writing(const std::string& path) const {
  auto names = [&path](const std::string& full) {
    if (full == path) return true;
    // A relative name, as the resource search takes it.
    return !path.empty() && path[0] != '/' && full.size() > path.size() &&
           full.compare(full.size() - path.size(), path.size(), path) == 0 &&
           full[full.size() - path.size() - 1] == '/';
  };
  if (busy_ > 0 && names(current_)) return true;
  for (const auto& [job, ticket] : queue_) {
    if (names(job.path)) return true;
  }
  return false;
}

void SaveWorker::waitForFile(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [&] { return !writing(path); });
}

void SaveWorker::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    // What is queued is still written when the program ends.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    auto [job, ticket] = std::move(queue_.front());
    queue_.pop_front();
    // Set in the same locked stretch as the pop, otherwise a waiter could find the save neither
    // queued nor busy and return too early.
    ++busy_;
    current_ = job.path;
    lock.unlock();
    run(job, *ticket);
    job = Job{};  // the snapshot's memory goes now, not with the next save
    lock.lock();
    --busy_;
    current_.clear();
    // Readers waiting for this file, and waiters for the queue to empty.
    idle_.notify_all();
  }
}

void SaveWorker::run(Job& job, Ticket& ticket) {
  std::string error;
  std::vector<uint8_t> png = PngWriter::encode(
      PngWriter::straightFromArgb(job.pixels.data(), job.width, job.height, job.withAlpha),
      job.width, job.height, job.withAlpha, &error);
  const bool ok = !png.empty() && PngWriter::writeFile(job.path, png, &error);
  {
    std::lock_guard<std::mutex> lock(ticket.mutex_);
    ticket.done_ = true;
    ticket.ok_ = ok;
    ticket.error_ = std::move(error);
  }
  // The loop's shared_ptr keeps the ticket alive here even if the caller dropped its own.
  ticket.doneChanged_.notify_all();
}

}  // namespace engine::render
