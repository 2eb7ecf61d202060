#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "standin/DataFolder.h"
#include "standin/WallClock.h"

namespace standin {

// Settings of one running stand-in.
struct StandinConfig {
  Installation installation;
  std::string host = "127.0.0.1";  // the only address it binds
  WallClock clock = systemWallClock();
  std::size_t maxBodyBytes = 10 * 1024 * 1024;
  // One answer lists at most this many documents and, past its first document, at most this
  // many bytes of them, so it stays well below the 16 MB that the client reads.
  std::int64_t maxAnswerDocuments = 1000;
  std::size_t maxAnswerBytes = 10 * 1024 * 1024;
};

// The HTTPS stand-in of the cloud service: routes the REST interface the cloud client calls,
// checks every request's signature, and serves uploaded files.
class StandinServer {
 public:
  explicit StandinServer(StandinConfig config);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Binds host:port (0 picks a free port) and starts serving; returns the bound port. Throws
  // when it cannot.
  int bind(int port);
  // Blocks until stop(); call after bind.
  void run();
  // Ends run(); safe from any thread.
  void stop();

  // The address at which a stand-in on host:port serves the stored file `name`.
  static std::string fileUrl(const std::string& host, int port, const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
