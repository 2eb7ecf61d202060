// The installation's settings file: what counts as configured, and the address it yields.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "cloud/CloudSettings.h"
#include "support/TestPki.h"

namespace {

// Writes small JSON texts to a temporary folder and checks what CloudSettings::loadFromFile makes
// of them. The fixture creates the folder before each test and removes it afterwards, and since
// write reuses one file name, each call replaces the text before it. Complete settings are then
// applied, and the static CloudService functions must build their addresses from them. Incomplete
// settings must give an empty result.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { dir = cloudtest::makeTempFolder("vumbo-settings-"); }
  void TearDown() override { cloudtest::removeTree(dir); }
  std::string write(const std::string& content) {
    const std::string path = dir + "/cloud.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(path, std::ios::trunc) << content;
    return path;
  }
  std::string dir;
};

TEST_F(SettingsFile, ReadsEveryMember) {
  const auto settings = CloudSettings::loadFromFile(
      write("{\"host\":\"127.0.0.1\",\"port\":8443,\"apiKey\":\"A\",\"secretKey\":\"S\","
            "\"caFile\":\"/tmp/ca.pem\"}"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->host, "127.0.0.1");
  EXPECT_EQ(settings->port, 8443);
  EXPECT_EQ(settings->apiKey, "A");
  EXPECT_EQ(settings->secretKey, "S");
  EXPECT_EQ(settings->caFile, "/tmp/ca.pem");

  // This must come before the address is asked for, since getBaseUrl takes only the path and gets
  // the host and port from the applied settings.
  settings->apply();
  EXPECT_EQ(CloudService::getBaseUrl("user"), "https://127.0.0.1:8443/cloud/1.0/user");
  EXPECT_EQ(CloudService::buildQueryString({}), "");
  // The parameters come out sorted by name, and each one ends in "&", including the last.
  EXPECT_EQ(CloudService::buildQueryString({{"b", "2"}, {"a", "1"}}), "a=1&b=2&");
}

TEST_F(SettingsFile, AnythingIncompleteIsNotConfigured) {
  // The port is refused as a text, as 0, as 70000 and as 1.5. The CA file may be left out, but a
  // number in its place makes the whole file count as not configured.
  const std::vector<std::string> contents = {
      "",
      "not json",
      "[]",
      "{\"port\":1,\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"\",\"port\":1,\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"port\":\"443\",\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"port\":0,\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"port\":70000,\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"port\":1.5,\"apiKey\":\"A\",\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"port\":1,\"secretKey\":\"S\"}",
      "{\"host\":\"h\",\"port\":1,\"apiKey\":\"A\"}",
      "{\"host\":\"h\",\"port\":1,\"apiKey\":\"A\",\"secretKey\":\"S\",\"caFile\":5}",
  };
  for (const std::string& content : contents) {
    EXPECT_FALSE(CloudSettings::loadFromFile(write(content))) << content;
  }
  EXPECT_FALSE(CloudSettings::loadFromFile(dir + "/missing.json"));
  // Without a CA file the system's trust store is used.
  EXPECT_TRUE(CloudSettings::loadFromFile(
      write("{\"host\":\"h\",\"port\":1,\"apiKey\":\"A\",\"secretKey\":\"S\"}")));
}

}  // namespace
