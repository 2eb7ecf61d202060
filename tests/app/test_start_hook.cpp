// The native library's way in: what the start hook leaves behind before the engine runs.

#include <gtest/gtest.h>

#include "app/StartHook.h"
#include "core/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"

namespace {

TEST(StartHook, WritesOneMainLineThenMakesTheOnlyDelegate) {
  engine::Log::clear();
  ASSERT_EQ(engine::Application::getInstance(), nullptr);
  vumboStartHook(nullptr);

  const auto lines = engine::Log::lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].platform);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Debug);
  EXPECT_EQ(lines[0].tag, "main");
  engine::Application* app = engine::Application::getInstance();
  EXPECT_NE(dynamic_cast<AppDelegate*>(app), nullptr);

  // A second call must not replace the delegate the engine already holds.
  vumboStartHook(nullptr);
  EXPECT_EQ(engine::Application::getInstance(), app);
}

}  // namespace
