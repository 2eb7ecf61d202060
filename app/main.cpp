// The desktop app: parse the options, then run.
#include <cstdio>
#include <string>
#include <vector>

#include "app/DesktopRunner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = RunOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
  // A bad command line exits with 2 and reports on stderr. Help goes to stdout and exits with 0,
  // before the engine is touched.
  if (!options) {
    std::fprintf(stderr, "vumbo: %s\n%s", error.c_str(), RunOptions::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(RunOptions::usage(), stdout);
    return 0;
  }
  return DesktopRunner::run(*options);
}
