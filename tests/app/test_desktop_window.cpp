// The desktop app in a window on a virtual X server that then goes away, as when the desktop
// session ends: the app must end at once, and the settings it flushed must be there as flushed.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/testing/ChildProcess.h"
#include "engine/testing/Harness.h"
#include "engine/testing/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

// Waits up to `ms` milliseconds for `path` to exist.
bool waitForFile(const fs::path& path, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::error_code ec;
  while (!fs::exists(path, ec)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(DesktopWindowTest, TheAppEndsWhenItsDisplayIsLostWithItsFlushedSettingsIntact) {
  engine::testing::VirtualDisplay display;
  ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/install-deps installs it)";
  engine::testing::Harness harness;
  const std::string writable = harness.writablePath();
  engine::testing::ChildProcess app({VUMBO_APP, "--window", "--offline", "--writable", writable},
                                    {{"DISPLAY", display.name()}});
  ASSERT_TRUE(app.started());
  // The logo flushes the first-start settings; the title screen follows 2.5 s later.
  ASSERT_TRUE(waitForFile(writable + "UserDefault.xml", 60000)) << "the app stored no settings";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_FALSE(app.waitFor(0)) << "the app ended before its display went away";

  display.stop();
  ASSERT_TRUE(app.waitFor(2000)) << "still running 2 s after its display went away";
  // Xlib exits when a read finds the connection closed; a write's SIGPIPE ends it as well.
  EXPECT_TRUE(app.exited() || app.signal() == SIGPIPE) << "ended by signal " << app.signal();

  engine::UserDefault* settings = engine::UserDefault::getInstance();
  EXPECT_TRUE(settings->getBoolForKey("firstSetting"));
  EXPECT_TRUE(settings->getBoolForKey("heartSetting"));
  EXPECT_FALSE(
      engine::FileUtils::getInstance()->isFileExist(settings->getFilePath() + ".corrupt-1"));
}

}  // namespace
