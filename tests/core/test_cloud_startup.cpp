// The cloud services at launch: keys and host from the installation's settings file only,
// never logged, and an offline run when the file is missing or unusable.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"
#include "cloud/CloudSettings.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "core/Management.h"

namespace {

// The two values have the same length but different content, so mixing up the key and the secret
// fails the comparisons below.
const std::string kApiKey(64, 'a');
const std::string kSecret = std::string(32, '5') + std::string(32, 'e');

class CloudStartupTest : public coretest::CoreTest {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the text is fully
  // written before the caller uses the returned path.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = h().writablePath() + name;
    std::ofstream(path) << text;
    return path;
  }
  // The path is static state of Management and would carry over into the next test in this
  // process.
  void TearDown() override { Management::setCloudConfigPath(""); }
};

TEST_F(CloudStartupTest, UnusableSettingsRunOfflineWithOneLogLine) {
  struct Row {
    const char* name;
    std::string text;  // empty: no file at all
  };
  // Each row breaks the settings in one way: no file, text that is not JSON, no secretKey, or no
  // host. The last two are valid JSON, so they reach the check for required fields.
  const Row rows[] = {
      {"missing", ""},
      {"notJson", "{host: nope"},
      {"noSecret", R"({"host": "127.0.0.1", "port": 4443, "apiKey": ")" + kApiKey + R"("})"},
      {"noHost",
       R"({"port": 4443, "apiKey": ")" + kApiKey + R"(", "secretKey": ")" + kSecret + R"("})"},
  };
  for (const Row& row : rows) {
    // The "missing" row points to none.json, which no row writes.
    std::string path = row.text.empty() ? h().writablePath() + "none.json"
                                        : write(std::string(row.name) + ".json", row.text);
    Management::setCloudConfigPath(path);
    // Cleared for each row, so the count below covers a single start and not the ones before it.
    h().clearLog();
    Management::sharedManagement()->startCloud();
    EXPECT_FALSE(Management::sharedManagement()->isCloudConfigured()) << row.name;
    int offline = 0;
    // The comparison adds 1 for each matching line and 0 otherwise. The total must be exactly 1,
    // so both a silent start and a repeated message fail.
    for (const auto& line : h().logTexts())
      offline += line.find("running offline") != std::string::npos;
    EXPECT_EQ(offline, 1) << row.name;
    // The services exist, so screens can call them; every call fails as an answer.
    ASSERT_NE(StorageService::getInstance(), nullptr);
    ASSERT_NE(UserService::getInstance(), nullptr);
    ASSERT_NE(UploadService::getInstance(), nullptr);
    EXPECT_EQ(StorageService::getInstance()->apiKey, "") << row.name;
  }
}

TEST_F(CloudStartupTest, SettingsFileGivesEveryServiceTheKeysAndNothingSecretIsLogged) {
  std::string path = write(
      "cloud.json", R"({"host": "cloud.example.test", "port": 4443, "apiKey": ")" + kApiKey +
                        R"(", "secretKey": ")" + kSecret + R"(", "caFile": "/etc/vumbo/ca.pem"})");
  Management::setCloudConfigPath(path);
  h().clearLog();
  Management::sharedManagement()->startCloud();
  EXPECT_TRUE(Management::sharedManagement()->isCloudConfigured());
  // The three getters return different types, so the list names the common base CloudService to
  // let one loop check them all.
  for (CloudService* s : std::initializer_list<CloudService*>{UserService::getInstance(),
                                                              UploadService::getInstance(),
                                                              StorageService::getInstance()}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->apiKey, kApiKey);
    EXPECT_EQ(s->secretKey, kSecret);
  }
  EXPECT_EQ(CloudSettings::active().host, "cloud.example.test");
  EXPECT_EQ(CloudSettings::active().port, 4443);
  // This line is written even with good settings, so the scan below has at least one line to look
  // at.
  EXPECT_EQ(h().logTexts().front(), "NetworkManagement::startCloud()");
  // Every line of the start is searched for the secret, the API key and the host, and none may
  // report an offline run.
  for (const auto& line : h().logTexts()) {
    EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
    EXPECT_EQ(line.find("cloud.example.test"), std::string::npos) << line;
    EXPECT_EQ(line.find("running offline"), std::string::npos) << line;
  }
}

}  // namespace
