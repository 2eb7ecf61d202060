/*
 * Forks and runs a program with its standard output joined to a pipe, and keeps the process id,
 * the pipe's read end and the wait status for the other methods. Output passes through pending_,
 * which holds bytes already read until readLine() hands them out. waitFor() and terminate()
 * collect the status and set ended_, which keeps the destructor from killing or waiting for that
 * id again. Until then exited() is false, exitCode() is -1 and signal() is 0.
 */
#include "engine/testing/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace engine::testing {

namespace {
using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as no limit at all.
int millisecondsLeft(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           bool quiet) {
  if (argv.empty()) return;
  int fds[2];
  // Close-on-exec, so no other program a test starts holds this one's output open.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDERR_FILENO);
    }
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached when execv() fails: started() is still true in the parent, and exitCode() later
    // gives 127. _exit() skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  // If the parent kept its write end, readLine() would never see the output close.
  close(fds[1]);
  pid_ = pid;
  out_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (out_ >= 0) close(out_);
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
}

std::string ChildProcess::readLine(int ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  pollfd p{out_, POLLIN, 0};
  // One read may bring several lines or part of one: after "a", a newline and "b", the first call
  // returns "a" with its newline and "b" waits in pending_.
  while (out_ >= 0 && pending_.find('\n') == std::string::npos) {
    if (poll(&p, 1, millisecondsLeft(until)) <= 0) break;
    char buf[256];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    pending_.append(buf, static_cast<size_t>(n));
  }
  const size_t end = pending_.find('\n');
  const size_t take = end == std::string::npos ? pending_.size() : end + 1;
  std::string line = pending_.substr(0, take);
  pending_.erase(0, take);
  return line;
}

bool ChildProcess::waitFor(int ms) {
  if (pid_ <= 0) return false;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  while (!ended_) {
    // WNOHANG makes this return 0 while the program runs, so even a limit of 0 gets one check.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = true;
      break;
    }
    if (millisecondsLeft(until) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ended_;
}

void ChildProcess::terminate() {
  if (pid_ <= 0 || ended_) return;
  kill(pid_, SIGTERM);
  if (waitpid(pid_, &status_, 0) == pid_) ended_ = true;
}

bool ChildProcess::exited() const {
  return ended_ && WIFEXITED(status_);
}

int ChildProcess::exitCode() const {
  return exited() ? WEXITSTATUS(status_) : -1;
}

int ChildProcess::signal() const {
  return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

}  // namespace engine::testing
