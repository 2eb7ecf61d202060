#pragma once
// Fresh platform services for each test of the platform layer: a private temp folder as the
// writable path, the log echo off, and helpers to write fixture files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformState.h"

namespace engine::test {

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlatformState();
    Log::setEchoToStderr(false);
    char pattern[] = "/tmp/vumbo-platform-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "writable");
    std::filesystem::create_directories(root_ / "res");
    FileUtils::getInstance()->setWritablePath((root_ / "writable").string());
  }

  void TearDown() override {
    AutoreleasePool::getInstance()->clear();
    resetPlatformState();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A path under the test's own folder.
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }
  std::string writable() const { return FileUtils::getInstance()->getWritablePath(); }

  // Writes bytes to a path under the test's folder, creating folders on the way.
  std::string writeFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string writeFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    return writeFile(relative, std::string(bytes.begin(), bytes.end()));
  }
  static std::string readFile(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root_;
};

}  // namespace engine::test
