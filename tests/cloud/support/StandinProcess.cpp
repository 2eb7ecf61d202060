/*
 * Runs a server program as a child process with its stdin and stdout on pipes, and learns from its
 * output which port it got. The constructor spawns the child, waits for the port line and only
 * then loads the client settings from the child's data folder. The write end of the stdin pipe
 * stays open as long as the object lives, and closing it tells the child to leave. The destructor
 * waits for the child to end before it deletes the folder the child was using.
 */
#include "StandinProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "TestPki.h"

extern char** environ;

namespace cloudtest {

StandinProcess::StandinProcess(const std::string& program,
                               const std::vector<std::string>& extraArguments)
    : dir(makeTempFolder("vumbo-standin-")) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child must not keep the parent's ends: with in[1] still open in the child, its own stdin
  // would never reach end of file.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string dataArg = dir;
  std::vector<const char*> argv = {program.c_str(), "--data", dataArg.c_str(),
                                   "--port",        "0",      "--exit-on-stdin-eof"};
  for (const std::string& extra : extraArguments) argv.push_back(extra.c_str());
  argv.push_back(nullptr);
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                 const_cast<char**>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent's copy of out[1] is closed, the read below returns 0 if the child dies,
  // instead of waiting for the deadline.
  close(in[0]);
  close(out[1]);
  stdinPipe = in[1];
  if (failed) throw std::runtime_error("cannot start " + program);

  // Wait for the one line "port N".
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polling in steps of 100 ms lets the 30 second deadline be checked even when the child prints
  // nothing. The line may arrive in several chunks, so reading goes on until the newline.
  while (line.find('\n') == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) break;
    pollfd entry{out[0], POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got <= 0) break;
    line.append(chunk, static_cast<std::size_t>(got));
  }
  close(out[0]);
  // A timeout or an early exit also ends here, as the line then lacks the prefix. For "port
  // 4443\n", substr(5) is "4443\n" and stoi stops at the newline, giving 4443.
  if (line.rfind("port ", 0) != 0) throw std::runtime_error("stand-in did not report a port");
  listenPort = std::stoi(line.substr(5));

  const auto loaded = CloudSettings::loadFromFile(dir + "/cloud.json");
  if (!loaded) throw std::runtime_error("stand-in wrote no usable cloud.json");
  clientSettings = *loaded;
}

StandinProcess::~StandinProcess() {
  close(stdinPipe);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // waitpid with WNOHANG returns 0 while the child still runs. After 10 seconds the child is
  // killed, and the blocking waitpid then collects it so that no zombie stays behind.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  removeTree(dir);
}

// The static local is built on the first call and destroyed at normal process exit, which is when
// the shared child is told to stop.
StandinProcess& StandinProcess::shared() {
#ifdef VUMBO_STANDIN_PATH
  static StandinProcess process(VUMBO_STANDIN_PATH);
#else
  static StandinProcess process("vumbo-standin");
#endif
  return process;
}

}  // namespace cloudtest
