#pragma once
// Runs the app on the desktop: sets the folders, starts the Java activity stand-in, calls the
// start hook, launches the delegate and steps the director's fixed-step loop.

#include <string>

#include "app/RunOptions.h"

class DesktopRunner {
 public:
  // Returns the process exit code.
  static int run(const RunOptions& options);
  // The file name of the newest thumbnail ("..._s.png") in `folder`, by modification time and
  // then by name; empty when there is none. The `--page` short cut shows that drawing.
  static std::string newestDrawing(const std::string& folder);
};
