#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

// The real vumbo-standin program, started on a free port in a data folder. It is started with
// --exit-on-stdin-eof on a pipe, so it ends with the test process even after a crash.
class StandinProcess {
 public:
  explicit StandinProcess(std::filesystem::path dataFolder);
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  // Sends SIGTERM and waits; returns the exit status (or -1 when it did not end normally).
  int stop();
  // Closes the program's standard input and waits up to timeout for it to end on its own;
  // returns its exit status, or -1 when it is still running (it is then stopped).
  int closeInputAndWait(std::chrono::milliseconds timeout);

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // True while the program has not ended (an ended one is reaped).
  bool running();
  const std::string& standardOutput() const { return stdout_; }
  // Everything the program wrote to stderr so far (read from its log file).
  std::string standardError() const;

 private:
  std::filesystem::path data_;
  std::filesystem::path errLog_;
  pid_t pid_ = -1;
  int stdinWrite_ = -1;
  int port_ = 0;
  std::string stdout_;
};
