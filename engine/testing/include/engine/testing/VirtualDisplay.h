#pragma once
// A virtual X server (Xvfb) for the window tests, on a display number it picks itself, so suites
// that run at once never share one. The server stops when the object goes, or on stop(), which is
// how a test takes the display away from a running program.

#include <memory>
#include <string>

namespace engine::testing {

class ChildProcess;

class VirtualDisplay {
 public:
  // Starts Xvfb with one 640 x 480 screen; ready() tells whether it came up.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return server_ != nullptr; }
  // The display name for DISPLAY, as ":93"; empty when it did not come up.
  const std::string& name() const { return name_; }
  // Ends the server and waits for it; every client loses its connection.
  void stop();

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace engine::testing
