#pragma once
// A program that a test runs beside itself: started with changes to its environment, its standard
// output read line by line, waited for with a time limit, and killed if it is still running when
// the object goes. The programs are ended from outside (a lost display, a kill), so sanitizer
// builds do not check them for leaks.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::testing {

class ChildProcess {
 public:
  // Runs `argv[0]` (a path) with the arguments after it. Each `environment` pair sets a variable;
  // an empty value unsets it. A quiet program's error output is dropped.
  explicit ChildProcess(const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& environment = {},
                        bool quiet = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line of its output with its newline, or what came before `ms` milliseconds passed
  // or the output closed.
  std::string readLine(int ms);
  // True once the program has ended, waiting up to `ms` milliseconds for it.
  bool waitFor(int ms);
  // Asks the program to end (SIGTERM) and waits for it.
  void terminate();
  // After it ended: whether it exited (rather than dying by a signal), and how.
  bool exited() const;
  int exitCode() const;
  int signal() const;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string pending_;  // output read past the last line returned
};

}  // namespace engine::testing
