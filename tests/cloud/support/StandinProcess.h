#pragma once
// The cloud stand-in run as a child process on a free port with a fresh data folder; it
// exits when this process closes its stdin, so no test leaks a server.

#include <sys/types.h>
#include <string>
#include <vector>

#include "cloud/CloudSettings.h"

namespace cloudtest {

class StandinProcess {
 public:
  // Starts `program` (with `extraArguments` after the usual ones); throws when it does not
  // report its port.
  explicit StandinProcess(const std::string& program,
                          const std::vector<std::string>& extraArguments = {});
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  int port() const { return listenPort; }
  const std::string& dataFolder() const { return dir; }
  // The client settings the stand-in wrote into its data folder.
  const CloudSettings& settings() const { return clientSettings; }

  // One stand-in shared by the tests of this process, started on first use.
  static StandinProcess& shared();

 private:
  std::string dir;
  pid_t pid = -1;
  int stdinPipe = -1;
  int listenPort = 0;
  CloudSettings clientSettings;
};

}  // namespace cloudtest
