#include "standin/StandinMain.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "standin/DataFolder.h"
#include "standin/SampleGallery.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

struct Arguments {
  std::string data;
  int port = 0;
  bool exitOnStdinEof = false;
  bool samples = false;  // fill an empty gallery with sample pictures
};

bool parseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      args.data = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      std::string text = argv[++i];
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), args.port);
      if (error != std::errc() || end != text.data() + text.size() || args.port < 0 ||
          args.port > 65535) {
        return false;
      }
    } else if (arg == "--exit-on-stdin-eof") {
      args.exitOnStdinEof = true;
    } else if (arg == "--samples") {
      args.samples = true;
    } else {
      return false;
    }
  }
  return !args.data.empty();
}

// Waits for SIGTERM/SIGINT (blocked in every thread and read through a signalfd) or, when
// asked, for stdin to close; then stops the server.
void waitForShutdown(int signalFd, bool watchStdin, int wakeFd, StandinServer& server) {
  pollfd fds[3] = {{signalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  nfds_t count = watchStdin ? 3 : 2;
  while (true) {
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents || fds[1].revents) break;
    if (watchStdin && fds[2].revents) {
      char buffer[256];
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;  // end of input (or an error): the parent is gone
    }
  }
  server.stop();
}

}  // namespace

int standinMain(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, args)) {
    std::cerr << "usage: vumbo-standin --data DIR [--port N] [--exit-on-stdin-eof] [--samples]\n";
    return 2;
  }
  // Every request thread may hold bodies and documents of up to 10 MB. A block of a megabyte
  // or more gets a mapping of its own, which goes back to the system when it is freed; glibc
  // would otherwise raise that threshold at the first such free, and serve the later ones from
  // the thread's own arena, where they stay resident: with a dozen threads, gigabytes.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // Block the stop signals before any thread starts, so that every thread inherits the mask
  // and only the signalfd sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
  int wake[2];
  if (signalFd < 0 || ::pipe2(wake, O_CLOEXEC) != 0) {
    std::cerr << "vumbo-standin: cannot set up signal handling\n";
    return 1;
  }
  try {
    StandinConfig config;
    config.installation = DataFolder::prepare(args.data, config.clock);
    StandinServer server(config);
    int port = server.bind(args.port);
    DataFolder::writeClientSettings(config.installation, config.host, port);
    if (args.samples) {
      // The addresses carry this start's port, which later starts reuse when they can.
      const int stored = SampleGallery::seedIfEmpty(
          config.installation, config.clock,
          [&](const std::string& name) { return StandinServer::fileUrl(config.host, port, name); });
      std::cerr << "vumbo-standin: " << stored << " sample pictures stored" << std::endl;
    }
    std::cerr << "vumbo-standin: data folder " << config.installation.folder.string()
              << ", serving https://" << config.host << ":" << port << std::endl;
    std::thread waiter(waitForShutdown, signalFd, args.exitOnStdinEof, wake[0], std::ref(server));
    std::cout << "port " << port << std::endl;
    server.run();
    // run() may also end on its own (a failed listen); release the waiter then.
    (void)!::write(wake[1], "x", 1);
    waiter.join();
  } catch (const std::exception& error) {
    std::cerr << "vumbo-standin: " << error.what() << std::endl;
    return 1;
  }
  ::close(signalFd);
  ::close(wake[0]);
  ::close(wake[1]);
  return 0;
}

}  // namespace standin
