/*
 * Runs the vumbo-standin program as a child process and talks to it through its standard streams.
 * The constructor forks, waits for the line that names the port, and throws when that line does
 * not come. The calls that end or poll the child share pid_: whichever reaps it sets pid_ to -1,
 * and later calls then return at once without signalling a process that is gone.
 */
#include "StandinProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

StandinProcess::StandinProcess(std::filesystem::path dataFolder) : data_(std::move(dataFolder)) {
  // For a folder /tmp/t/data the log is /tmp/t/data.stderr, beside the folder; a second start on
  // the same folder appends to it.
  errLog_ = data_.parent_path() / (data_.filename().string() + ".stderr");
  int in[2];
  int out[2];
  // Close-on-exec keeps other child programs from holding copies of these ends; a copied write end
  // would hold back the end-of-file on the program's input.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    int err = ::open(errLog_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(err, STDERR_FILENO);
    ::execl(VUMBO_STANDIN_PATH, VUMBO_STANDIN_PATH, "--data", data_.c_str(), "--port", "0",
            "--exit-on-stdin-eof", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  stdinWrite_ = in[1];
  // Read the first line: "port N".
  std::string line;
  char c;
  // A failed exec ends the child and closes the pipe, so read() returns 0 and the loop ends
  // without a line.
  while (::read(out[0], &c, 1) == 1) {
    stdout_.push_back(c);
    if (c == '\n') break;
  }
  // Keep reading stdout in the background is not needed: the program writes one line only.
  ::close(out[0]);
  if (stdout_.rfind("port ", 0) != 0) {
    // The destructor does not run when a constructor throws, so the child is reaped here.
    stop();
    throw std::runtime_error("vumbo-standin did not start: " + standardError());
  }
  port_ = std::stoi(stdout_.substr(5));
}

StandinProcess::~StandinProcess() {
  stop();
}

int StandinProcess::stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // A stand-in that does not end on SIGTERM is a fault of its own (the exit code says so), but
  // it must not hold the suite until the test runner's time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
    if (!ended) ::usleep(10000);
  }
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (stdinWrite_ >= 0) ::close(stdinWrite_);
  stdinWrite_ = -1;
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int StandinProcess::closeInputAndWait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  ::close(stdinWrite_);
  stdinWrite_ = -1;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::usleep(10000);
  }
  stop();
  return -1;
}

bool StandinProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // The exit status is dropped when the child has ended, so a later stop() returns -1.
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

std::string StandinProcess::standardError() const {
  std::ifstream in(errLog_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
