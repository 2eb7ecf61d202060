// The my-planet record sync after a sign-in: the stored "lastupdate" against the record's
// decides between nothing, a push, a copy and a create; every road reaches the title once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IntroTestSupport.h"
#include "core/Management.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "screens/intro.h"

namespace screenstest {
namespace {

constexpr int kNow = 1458037230;  // the harness clock

// The synced values, in the order the record carries them.
struct Values {
  int sendheart, profile1, profile2, profile3, profile4, nation, draw, lastupdate;
  bool operator==(const Values&) const = default;
};
constexpr Values kLocal{3, 1, 2, 3, 4, 12, 7, 0};

void PrintTo(const Values& v, std::ostream* os) {
  *os << "{sendheart " << v.sendheart << ", profile " << v.profile1 << v.profile2 << v.profile3
      << v.profile4 << ", nation " << v.nation << ", draw " << v.draw << ", lastupdate "
      << v.lastupdate << "}";
}

Values stored() {
  engine::UserDefault* s = engine::UserDefault::getInstance();
  return {s->getIntegerForKey("sendheart"), s->getIntegerForKey("profile1"),
          s->getIntegerForKey("profile2"),  s->getIntegerForKey("profile3"),
          s->getIntegerForKey("profile4"),  s->getIntegerForKey("nation"),
          s->getIntegerForKey("draw"),      s->getIntegerForKey("lastupdate")};
}

std::string fullRecord(int lastupdate) {
  return "{\"userid\":\"someone\",\"sendheart\":9,\"profile1\":5,\"profile2\":6,\"profile3\":7,"
         "\"profile4\":8,\"nation\":33,\"draw\":21,\"lastupdate\":" +
         std::to_string(lastupdate) + "}";
}
constexpr Values kRecordValues{9, 5, 6, 7, 8, 33, 21, 0};

Values with(Values v, int lastupdate) {
  v.lastupdate = lastupdate;
  return v;
}

// The saved document as the request body carries it: a JSON text inside a JSON string.
std::string savedDocument(const std::string& id, const Values& v) {
  const std::string doc =
      "{\"userid\":\"" + id + "\",\"sendheart\":" + std::to_string(v.sendheart) +
      ",\"profile1\":" + std::to_string(v.profile1) +
      ",\"profile2\":" + std::to_string(v.profile2) +
      ",\"profile3\":" + std::to_string(v.profile3) +
      ",\"profile4\":" + std::to_string(v.profile4) + ",\"nation\":" + std::to_string(v.nation) +
      ",\"draw\":" + std::to_string(v.draw) + ",\"lastupdate\":" + std::to_string(v.lastupdate) +
      "}";
  std::string escaped;
  for (char c : doc) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

struct SyncRow {
  const char* name;
  bool hasLocal;  // a "lastupdate" is stored
  int local;
  int clock;
  int findStatus;
  std::string findBody;
  int saveStatus;
  // expected
  bool saves;
  Values saved;  // the pushed or created record
  Values after;  // the stored values afterwards
  bool online;
  int titleDelayFrames;  // after the last answer
};

void PrintTo(const SyncRow& row, std::ostream* os) {
  *os << row.name;
}

class IntroSyncTest : public IntroTest, public ::testing::WithParamInterface<SyncRow> {};

TEST_P(IntroSyncTest, ReconcilesOnceAndReachesTheTitleOnce) {
  const SyncRow& row = GetParam();
  const std::string id = uniqueDeviceId();
  engine::UserDefault* s = engine::UserDefault::getInstance();
  s->setBoolForKey("login", true);
  s->setStringForKey("deviceID", id);
  s->setIntegerForKey("sendheart", kLocal.sendheart);
  s->setIntegerForKey("profile1", kLocal.profile1);
  s->setIntegerForKey("profile2", kLocal.profile2);
  s->setIntegerForKey("profile3", kLocal.profile3);
  s->setIntegerForKey("profile4", kLocal.profile4);
  s->setIntegerForKey("nation", kLocal.nation);
  s->setIntegerForKey("draw", kLocal.draw);
  if (row.hasLocal) s->setIntegerForKey("lastupdate", row.local);
  s->flush();
  engine::Clock::getInstance()->setFixedTime(row.clock);
  useFaultServer({{"/findDocByKV/", row.findStatus, row.findBody},
                  {"/saveorupdate/", row.saveStatus,
                   row.saveStatus == 200 ? storageBody({}) : faultBody(row.saveStatus, 1500)},
                  {"/user/authenticate", 200, userBody(id)}});

  ASSERT_TRUE(runTitle());

  std::vector<std::string> expected = {
      "POST user/authenticate",
      "GET storage/findDocByKV/dbName/page/collectionName/myplanet/userid/" + id};
  if (row.saves)
    expected.push_back("PUT storage/saveorupdate/dbName/page/collectionName/myplanet/userid/" + id);
  EXPECT_EQ(faultRequests(), expected);
  if (row.saves && faultServer()->requests().size() == 3) {
    const std::string body = faultServer()->requests()[2].body;
    EXPECT_NE(body.find(savedDocument(id, row.saved)), std::string::npos) << body;
  }
  EXPECT_EQ(stored(), row.after);
  EXPECT_EQ(Management::sharedManagement()->isOnline, row.online);

  const std::vector<int> titles = titleFrames();
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_NEAR(titles[0] - answerFrameBefore(titles[0]), row.titleDelayFrames, 1);
  EXPECT_EQ(countLog("intro::movenext()"), 1);
}

const std::string kNoRecord = faultBody(404, 2601);

// clang-format off
const SyncRow kRows[] = {
  // name, has local, local, clock, find status, find body, save status,
  //   saves, saved, stored after, online, title delay
  {"Equal", true, 1000, kNow, 200, storageBody({fullRecord(1000)}), 200,
   false, {}, with(kLocal, 1000), true, 60},
  {"DeviceNewer", true, 2000, kNow, 200, storageBody({fullRecord(1000)}), 200,
   true, with(kLocal, kNow), with(kLocal, kNow), true, 0},
  // The push stamps the clock's time, which is behind the record: still a push only.
  {"DeviceNewerClockBehindRecord", true, 1900000100, kNow, 200,
   storageBody({fullRecord(1900000000)}), 200,
   true, with(kLocal, kNow), with(kLocal, kNow), true, 0},
  {"RecordNewerAfterReinstall", false, 0, kNow, 200, storageBody({fullRecord(2000)}), 200,
   false, {}, with(kRecordValues, 2000), true, 60},
  {"RecordNewerMissingMembers", true, 1000, kNow, 200,
   storageBody({"{\"userid\":\"someone\",\"draw\":21,\"lastupdate\":2000}"}), 200,
   false, {}, Values{3, 1, 2, 3, 4, 12, 21, 2000}, true, 60},
  {"RecordWithoutLastupdate", true, 1000, kNow, 200,
   storageBody({"{\"userid\":\"someone\",\"draw\":21,\"nation\":33}"}), 200,
   true, with(kLocal, kNow), with(kLocal, kNow), true, 0},
  {"RecordLastupdateNotANumber", true, 0, kNow, 200,
   storageBody({"{\"userid\":\"someone\",\"draw\":21,\"lastupdate\":\"2000\"}"}), 200,
   false, {}, with(kLocal, 0), true, 60},
  {"NoRecordCreatesIt", true, 1000, kNow, 404, kNoRecord, 200,
   true, Values{0, 1, 2, 3, 4, 0, 0, kNow}, with(kLocal, kNow), true, 0},
  {"OtherFailure", true, 1000, kNow, 500, faultBody(500, 1500), 200,
   false, {}, with(kLocal, 1000), false, 60},
  // The client keeps only object documents, so this answer carries none.
  {"DocumentNotAnObject", true, 1000, kNow, 200, storageBody({"\"garbage\""}), 200,
   false, {}, with(kLocal, 1000), true, 60},
  {"SuccessWithoutDocument", true, 1000, kNow, 200, storageBody({}), 200,
   false, {}, with(kLocal, 1000), true, 60},
  {"SuccessWithTwoDocuments", true, 1000, kNow, 200,
   storageBody({fullRecord(2000), fullRecord(5)}), 200,
   false, {}, with(kRecordValues, 2000), true, 60},
  {"PushFails", true, 2000, kNow, 200, storageBody({fullRecord(1000)}), 500,
   true, with(kLocal, kNow), with(kLocal, kNow), true, 60},
  {"CreateFails", true, 1000, kNow, 404, kNoRecord, 503,
   true, Values{0, 1, 2, 3, 4, 0, 0, kNow}, with(kLocal, kNow), true, 60},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, IntroSyncTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Four launches of one device against the stand-in: first launch, a local change, a
// reinstall and an unchanged launch.
class IntroStandinSyncTest : public IntroTest {};

TEST_F(IntroStandinSyncTest, CreatesPushesRestoresAndLeavesAlone) {
  useStandin();
  setDeviceId(uniqueDeviceId());
  engine::UserDefault* s = engine::UserDefault::getInstance();
  engine::Clock* clock = engine::Clock::getInstance();
  s->setIntegerForKey("profile1", 4);
  s->flush();

  ASSERT_TRUE(runTitle());
  EXPECT_EQ(countLog("onStorageRequestmyPlanetCompletedCreated"), 1);
  EXPECT_EQ(stored(), (Values{0, 4, 0, 0, 0, 0, 0, kNow}));

  // A drawing and a heart since, stamped locally.
  clock->advance(100);
  s->setIntegerForKey("draw", 5);
  s->setIntegerForKey("sendheart", 2);
  s->setIntegerForKey("nation", 17);
  s->setIntegerForKey("lastupdate", kNow + 50);
  s->flush();
  ASSERT_TRUE(runTitle());
  EXPECT_EQ(countLog("Last Update Local >"), 1);
  EXPECT_EQ(stored(), (Values{2, 4, 0, 0, 0, 17, 5, kNow + 100}));

  // Reinstalled: the settings are back to their defaults, the device id is the same.
  for (const char* key : {"sendheart", "profile1", "nation", "draw", "lastupdate"}) {
    s->setIntegerForKey(key, 0);
  }
  s->setBoolForKey("login", false);
  s->flush();
  clock->advance(100);
  ASSERT_TRUE(runTitle());
  EXPECT_EQ(countLog("NetworkManagement::onUserRequestCompleted error 400"), 1);
  EXPECT_EQ(countLog("Last Update Local <"), 1);
  EXPECT_EQ(stored(), (Values{2, 4, 0, 0, 0, 17, 5, kNow + 100}));

  ASSERT_TRUE(runTitle());
  EXPECT_EQ(countLog("Last Update Local =="), 1);
  EXPECT_EQ(stored(), (Values{2, 4, 0, 0, 0, 17, 5, kNow + 100}));
  EXPECT_TRUE(Management::sharedManagement()->isOnline);
  EXPECT_EQ(titleFrames().size(), 4u);
}

// A record text that does not parse at all reads as one without members.
class IntroReconcileTest : public IntroTest {};

TEST_F(IntroReconcileTest, UnparsableTextIsLoggedAndReadAsTimeZero) {
  struct Row {
    int local;
    bool pushes;
    std::string text;
  };
  // Cut short, and nested deeper than the JSON reader goes (which it reports by throwing).
  const std::string cutShort = "{\"lastupdate\": 20";
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  for (const Row& row :
       {Row{0, false, cutShort}, Row{1000, true, cutShort}, Row{1000, true, deep}}) {
    SCOPED_TRACE(row.local);
    SCOPED_TRACE(row.text.substr(0, 16));
    engine::Log::clear();
    engine::UserDefault* s = engine::UserDefault::getInstance();
    s->setStringForKey("deviceID", uniqueDeviceId());
    s->setIntegerForKey("lastupdate", row.local);
    s->setIntegerForKey("draw", 7);
    useFaultServer({{"/saveorupdate/", 200, storageBody({})}});
    intro* title = intro::create();
    title->stopAllActions();  // no sign-in of its own
    title->setPlanetDataJsonfromServer(row.text);
    EXPECT_TRUE(engine::Log::contains("json parse open failed"));
    EXPECT_TRUE(stepUntil([&] { return faultRequests().size() == (row.pushes ? 1u : 0u); }));
    EXPECT_EQ(s->getIntegerForKey("draw"), 7);
    EXPECT_EQ(s->getIntegerForKey("lastupdate"), row.pushes ? kNow : 0);
  }
}

}  // namespace
}  // namespace screenstest
