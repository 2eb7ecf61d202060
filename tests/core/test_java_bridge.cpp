// The Java bridge of Management against a real embedded JVM running the activity stand-in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "JavaTestSupport.h"
#include "core/JavaBridge.h"
#include "core/Management.h"
#include "engine/base/Log.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    javatest::startCheckedVm();
    JavaBridge::setActivityClassName("");
    javatest::clearRecordedCalls();
    JavaBridge::clearVmOutput();
    engine::Log::clear();
  }
  void TearDown() override {
    JavaBridge::setActivityClassName("");
    // Checked JNI complains about pending exceptions and piled-up local references.
    EXPECT_THAT(JavaBridge::vmOutput(), Not(HasSubstr("WARNING")));
    EXPECT_THAT(JavaBridge::vmOutput(), Not(HasSubstr("FATAL")));
  }
  Management* m = Management::sharedManagement();
};

struct BridgeRow {
  const char* name;
  std::function<void(Management*)> call;
  std::vector<std::string> javaCalls;  // in order: the analytics event comes first
  std::vector<std::string> logLines;   // exact lines written by the member itself
};

class BridgeRows : public JavaBridgeTest, public ::testing::WithParamInterface<BridgeRow> {};

TEST_P(BridgeRows, SendsTheEventThenCallsTheMethodWithItsArguments) {
  const BridgeRow& row = GetParam();
  row.call(m);
  EXPECT_THAT(javatest::recordedCalls(), ElementsAreArray(row.javaCalls));
  EXPECT_THAT(engine::Log::texts(), ElementsAreArray(row.logLines));
}

INSTANTIATE_TEST_SUITE_P(
    EveryMember, BridgeRows,
    ::testing::Values(
        BridgeRow{"getUUID", [](Management* m) { m->getUUID(); }, {"GetDevicesUUID()"}, {}},
        BridgeRow{
            "eventZero", [](Management* m) { m->sendAnalysisEvent(0); }, {"trackEvent(0)"}, {}},
        BridgeRow{
            "eventHundredIsNativeOnly", [](Management* m) { m->sendAnalysisEvent(100); }, {}, {}},
        BridgeRow{"eventNegative",
                  [](Management* m) { m->sendAnalysisEvent(-5); },
                  {"trackEvent(-5)"},
                  {}},
        BridgeRow{"androidStart",
                  [](Management* m) { m->sendAnalysisEventAndroidStart(); },
                  {"trackView()"},
                  {"Management::sendAnalysisEventAndroidStart()"}},
        BridgeRow{"openReview",
                  [](Management* m) { m->openReview(); },
                  {"trackEvent(201)", "openreview()"},
                  {"Management::openReview() android"}},
        BridgeRow{"openCompanyApp",
                  [](Management* m) { m->openCompanyApp(); },
                  {"trackEvent(202)", "openrecompanyapp()"},
                  {"Management::openCompanyApp() android"}},
        BridgeRow{"openCompanyFace",
                  [](Management* m) { m->openCompanyFace(); },
                  {"trackEvent(203)", "openfacebook()"},
                  {}},
        BridgeRow{"openCompanyHome",
                  [](Management* m) { m->openCompanyHome(); },
                  {"trackEvent(200)", "openhome()"},
                  {"Management::openCompanyHome() android"}},
        BridgeRow{"crosspromotion",
                  [](Management* m) { m->crosspromotion(7); },
                  {"trackEvent(20007)", "crosspromotion(7)"},
                  {}},
        BridgeRow{"crosspromotionBig",
                  [](Management* m) { m->crosspromotion(102); },
                  {"trackEvent(20102)", "crosspromotion(102)"},
                  {}},
        BridgeRow{"saveSns",
                  [](Management* m) { m->saveSns("/data/w/temp/shot 1.png"); },
                  {"postWithImage(/data/w/temp/shot 1.png)"},
                  {}},
        // Text beyond the BMP and an embedded NUL differ between UTF-8 and JNI's modified
        // UTF-8; both must arrive unchanged.
        BridgeRow{"saveSnsNonBmp",
                  [](Management* m) { m->saveSns("/w/붐보_\xF0\x9F\x98\x80.png"); },
                  {"postWithImage(/w/붐보_\xF0\x9F\x98\x80.png)"},
                  {}},
        BridgeRow{"saveSnsNul",
                  [](Management* m) { m->saveSns(std::string("a\0b", 3)); },
                  {std::string("postWithImage(a\0b)", 18)},
                  {}},
        BridgeRow{"initKidoz", [](Management* m) { m->initKidoz(); }, {"addPanelToView()"}, {}},
        BridgeRow{"showKidoz", [](Management* m) { m->showKidoz(); }, {"addPanelToView()"}, {}},
        BridgeRow{"hideKidoz", [](Management* m) { m->hideKidoz(); }, {"hidePanelToView()"}, {}},
        BridgeRow{"openOtherApp",
                  [](Management* m) { m->openOtherAppAndroid("com.quindlemar.vumbohall"); },
                  {"openotherapp(com.quindlemar.vumbohall)"},
                  {}},
        BridgeRow{"openTavik",
                  [](Management* m) { m->openTavik(); },
                  {"trackEvent(888)", "opentavik()"},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JavaBridgeTest, InvalidUtf8ArrivesAsReplacementCharacters) {
  m->saveSns("bad\xC3(\xFF");
  EXPECT_THAT(javatest::recordedCalls(),
              ElementsAreArray({std::string("postWithImage(bad\xEF\xBF\xBD(\xEF\xBF\xBD)")}));
}

// An activity class that lacks methods, or has them with another signature: the member still
// sends its analytics event, then does nothing, and the bridge keeps working afterwards.
struct MissingRow {
  const char* name;
  std::function<void(Management*)> call;
  std::vector<std::string> javaCalls;
};

class MissingMethods : public JavaBridgeTest, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(MissingMethods, AreSilentAndLeaveNothingPending) {
  JavaBridge::setActivityClassName("vumbo/test/SparseActivity");
  GetParam().call(m);
  EXPECT_THAT(javatest::recordedCalls(), ElementsAreArray(GetParam().javaCalls));
  EXPECT_TRUE(engine::Log::contains("not found"));
  // The lookup's NoSuchMethodError was cleared: the next call goes through.
  m->sendAnalysisEvent(5);
  EXPECT_EQ(javatest::recordedCalls().back(), "trackEvent(5)");
}

INSTANTIATE_TEST_SUITE_P(
    SparseActivity, MissingMethods,
    ::testing::Values(
        MissingRow{
            "faceWithoutMethod", [](Management* m) { m->openCompanyFace(); }, {"trackEvent(203)"}},
        MissingRow{
            "reviewWithoutMethod", [](Management* m) { m->openReview(); }, {"trackEvent(201)"}},
        MissingRow{"promotionOtherSignature",
                   [](Management* m) { m->crosspromotion(7); },
                   {"trackEvent(20007)"}},
        MissingRow{"shareWithoutMethod", [](Management* m) { m->saveSns("/a.png"); }, {}},
        MissingRow{"uuidWithoutMethod", [](Management* m) { EXPECT_EQ(m->getUUID(), ""); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JavaBridgeTest, MissingActivityClassIsSilent) {
  JavaBridge::setActivityClassName("vumbo/test/NoSuchActivity");
  EXPECT_EQ(m->getUUID(), "");
  m->openTavik();
  EXPECT_THAT(javatest::recordedCalls(), IsEmpty());
  JavaBridge::setActivityClassName("");
  m->openTavik();
  EXPECT_THAT(javatest::recordedCalls(), ElementsAreArray({"trackEvent(888)", "opentavik()"}));
}

TEST_F(JavaBridgeTest, UuidWithoutAnAnswerIsEmpty) {
  JavaBridge::setActivityClassName("vumbo/test/NullUuidActivity");
  EXPECT_EQ(m->getUUID(), "");
  EXPECT_THAT(javatest::recordedCalls(), ElementsAreArray({"GetDevicesUUID()"}));
}

TEST_F(JavaBridgeTest, ExceptionsOfTheJavaSideAreClearedBeforeTheNextCall) {
  JavaBridge::setActivityClassName("vumbo/test/ThrowingActivity");
  EXPECT_EQ(m->getUUID(), "");
  // trackEvent throws; openfacebook must still be looked up and called.
  m->openCompanyFace();
  EXPECT_THAT(javatest::recordedCalls(),
              ElementsAreArray({"GetDevicesUUID()", "trackEvent(203)", "openfacebook()"}));
  EXPECT_TRUE(engine::Log::contains("threw a Java exception"));
}

// Checked JNI warns once live local references exceed the frame's reserved capacity (plus a
// margin of 32). The first
// test shows that the detector sees a leak; the second that the bridge makes none.
TEST_F(JavaBridgeTest, LeakDetectorSeesPiledUpLocalReferences) {
  JNIEnv* env = JavaBridge::getEnv();
  ASSERT_EQ(env->PushLocalFrame(8), 0);
  for (int i = 0; i < 100; ++i) env->NewStringUTF("leak");
  env->PopLocalFrame(nullptr);
  EXPECT_THAT(JavaBridge::vmOutput(), HasSubstr("JNI local refs"));
  JavaBridge::clearVmOutput();  // the fixture's check is for the bridge, not this probe
}

TEST_F(JavaBridgeTest, ManyCallsKeepLocalReferencesBalanced) {
  JNIEnv* env = JavaBridge::getEnv();
  ASSERT_EQ(env->PushLocalFrame(8), 0);
  for (int i = 0; i < 300; ++i) {
    m->saveSns("/w/temp/shot.png");
    m->openOtherAppAndroid("com.quindlemar.vumbohall");
    m->crosspromotion(i % 10);
    m->getUUID();
    m->hideKidoz();
  }
  JavaBridge::setActivityClassName("vumbo/test/SparseActivity");
  for (int i = 0; i < 300; ++i) {
    m->openCompanyFace();  // failed lookups release their class reference too
    m->getUUID();
  }
  env->PopLocalFrame(nullptr);
  EXPECT_THAT(JavaBridge::vmOutput(), Not(HasSubstr("JNI local refs")));
}

TEST_F(JavaBridgeTest, DeviceIdIsKeptInTheWritableFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vumbo-uuid-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  javatest::setStoragePath(dir.string());

  std::string first = m->getUUID();
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(m->getUUID(), first);
  std::ifstream in(dir / "device-uuid");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, first);

  // The id is the account's password: only the owner may read it, as the settings store.
  auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(fs::status(dir / "device-uuid").permissions(), ownerOnly);

  // A later run finds the id of an earlier one, and closes a file an older build left open.
  fs::remove(dir / "device-uuid");
  std::ofstream(dir / "device-uuid") << "0f0e0d0c-0000-4000-8000-000000000001";
  fs::permissions(dir / "device-uuid", ownerOnly | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(m->getUUID(), "0f0e0d0c-0000-4000-8000-000000000001");
  EXPECT_EQ(fs::status(dir / "device-uuid").permissions(), ownerOnly);
  javatest::setStoragePath("");
  fs::remove_all(dir);
}

}  // namespace
