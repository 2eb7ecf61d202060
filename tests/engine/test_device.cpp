// The system language: from the locale variables, or injected.

#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "engine/platform/Device.h"

namespace engine::test {
namespace {

// The locale variables belong to the whole process, so each test starts with all three unset and
// puts the former values back afterwards.
class DeviceTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      // The value is copied because the pointer from getenv may become invalid once the
      // environment changes. An empty optional marks a variable that was not set, as opposed to
      // one set to an empty string.
      saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    PlatformFixture::TearDown();
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// LC_ALL goes before LC_MESSAGES, and that before LANG. The language is the lower-cased part
// before the underscore, and "C" and "POSIX" fall back to "en".
TEST_F(DeviceTest, LanguageComesFromTheFirstLocaleVariableSet) {
  struct Row {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {nullptr, nullptr, nullptr, "en"},   {nullptr, nullptr, "ko_KR.UTF-8", "ko"},
      {nullptr, nullptr, "zh_TW", "zh"},   {nullptr, nullptr, "DE", "de"},
      {nullptr, nullptr, "C", "en"},       {nullptr, nullptr, "POSIX", "en"},
      {nullptr, nullptr, "C.UTF-8", "en"}, {nullptr, nullptr, "", "en"},
      {nullptr, "it_IT", "ko_KR", "it"},   {"pt_BR.UTF-8", "it_IT", "ko_KR", "pt"},
      {"", "es_ES", "ko_KR", "es"},  // empty counts as unset
  };
  for (const Row& r : rows) {
    // A null has to remove the variable, or the value from the previous row would still be in
    // effect.
    auto set = [](const char* name, const char* value) {
      value ? setenv(name, value, 1) : unsetenv(name);
    };
    set("LC_ALL", r.lcAll);
    set("LC_MESSAGES", r.lcMessages);
    set("LANG", r.lang);
    EXPECT_EQ(Device::getLanguageCode(), r.expected)
        << (r.lcAll ? r.lcAll : "-") << " " << (r.lcMessages ? r.lcMessages : "-") << " "
        << (r.lang ? r.lang : "-");
  }
}

TEST_F(DeviceTest, InjectedLanguageWinsUntilCleared) {
  setenv("LANG", "ko_KR.UTF-8", 1);
  Device::setLanguageCode("DE");
  EXPECT_EQ(Device::getLanguageCode(), "de");
  // An empty code withdraws the injected language, so the environment is consulted again; resetAll
  // does the same below.
  Device::setLanguageCode("");
  EXPECT_EQ(Device::getLanguageCode(), "ko");
  Device::setLanguageCode("zh");
  Device::resetAll();
  EXPECT_EQ(Device::getLanguageCode(), "ko");
}

}  // namespace
}  // namespace engine::test
