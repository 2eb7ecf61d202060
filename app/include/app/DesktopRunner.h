#pragma once
// Runs the app on the desktop: sets the folders, starts the Java activity stand-in, calls the
// start hook, launches the delegate and steps the director's fixed-step loop.

#include "app/RunOptions.h"

class DesktopRunner {
 public:
  // Returns the process exit code.
  static int run(const RunOptions& options);
};
