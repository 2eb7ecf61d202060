// The title scene's sign-in: register until a sign-in has once answered 200, then only sign
// in; what each status does to "login", "deviceID", isOnline and the title's timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IntroTestSupport.h"
#include "cloud/UserService.h"
#include "core/Management.h"
#include "engine/platform/UserDefault.h"

namespace screenstest {
namespace {

enum class Server { Standin, Fault, Closed };
enum class Seed { None, User, UserWithOtherPassword };

struct SignInRow {
  const char* name;
  Server server;
  bool storedLogin;  // "login" and "deviceID" stored by an earlier run
  Seed seed;         // the account the stand-in already has for this device
  bool emptyDeviceId;
  int registerStatus;  // fault server only
  int loginStatus;     // fault server only
  // expected
  bool registers;
  bool signsIn;
  bool syncs;
  bool loginAfter;
  bool online;
  int titleDelayFrames;  // after the last answer
};

void PrintTo(const SignInRow& row, std::ostream* os) {
  *os << row.name;
}

class IntroSignInTest : public IntroTest, public ::testing::WithParamInterface<SignInRow> {};

TEST_P(IntroSignInTest, BranchesOnTheStatuses) {
  const SignInRow& row = GetParam();
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  const std::string id = uniqueDeviceId();
  setDeviceId(id);
  if (row.emptyDeviceId) setActivityClass("vumbo/test/NoSuchActivity");

  switch (row.server) {
    case Server::Standin:
      useStandin();
      break;
    case Server::Closed:
      useClosedPort();
      break;
    case Server::Fault:
      // Storage first: its addresses carry "/userid/".
      useFaultServer(
          {{"/findDocByKV/", 404, faultBody(404, 2601)},
           {"/saveorupdate/", 200, storageBody({})},
           {"/user/authenticate", row.loginStatus,
            row.loginStatus == 200 ? userBody(id) : faultBody(row.loginStatus, 2002)},
           {"/user", row.registerStatus,
            row.registerStatus == 200 ? userBody(id) : faultBody(row.registerStatus, 2001)}});
      break;
  }
  if (row.seed != Seed::None) {
    const std::string password = row.seed == Seed::User ? id : "another-password";
    callAndWait([&](auto done) {
      UserService::getInstance()->CreateUser(id.c_str(), password.c_str(), id.c_str(), done);
    });
  }
  if (row.storedLogin) {
    settings->setBoolForKey("login", true);
    settings->setStringForKey("deviceID", id);
    settings->flush();
  }
  javaCalls();  // clears what the activity recorded so far

  ASSERT_TRUE(runTitle());

  EXPECT_EQ(countLog("intro::RegistUserService()") == 1, row.registers);
  EXPECT_EQ(countLog("intro::LoginUserService()") == 1, row.signsIn);
  EXPECT_EQ(countLog("intro::findJsonDocumentmyPlanet") == 1, row.syncs);
  const std::vector<std::string> java = javaCalls();
  // An activity without the method records nothing.
  EXPECT_EQ(std::count(java.begin(), java.end(), "GetDevicesUUID()"),
            row.registers && !row.emptyDeviceId ? 1 : 0);
  EXPECT_EQ(settings->getStringForKey("deviceID"), row.emptyDeviceId ? "" : id);
  EXPECT_EQ(settings->getBoolForKey("login"), row.loginAfter);
  EXPECT_EQ(Management::sharedManagement()->isOnline, row.online);
  // The id is the account's password: no log line carries it.
  EXPECT_EQ(countLog(id), 0);

  // The first user call goes out 1.5 s after set-up; the title follows the last answer at
  // once or after 1 s, and the next screen 1.5 s after the title.
  const int firstCall = row.registers ? frameOfLog("intro::RegistUserService()")
                                      : frameOfLog("intro::LoginUserService()");
  EXPECT_NEAR(firstCall, 90, 1);
  const std::vector<int> titles = titleFrames();
  ASSERT_EQ(titles.size(), 1u);
  // A call the client refuses answers at once, inside the call.
  const int answered =
      std::max(answerFrameBefore(titles[0]), frameOfLog("onUserRequestCompleted error "));
  EXPECT_NEAR(titles[0] - answered, row.titleDelayFrames, 1);
  EXPECT_NEAR(frameOfLog("intro::movenext()") - titles[0], 90, 1);

  if (row.server == Server::Fault) {
    std::vector<std::string> expected;
    if (row.registers) expected.push_back("POST user");
    if (row.signsIn) expected.push_back("POST user/authenticate");
    if (row.syncs) {
      expected.push_back("GET storage/findDocByKV/dbName/page/collectionName/myplanet/userid/" +
                         id);
      expected.push_back("PUT storage/saveorupdate/dbName/page/collectionName/myplanet/userid/" +
                         id);
    }
    EXPECT_EQ(faultRequests(), expected);
  }
}

// clang-format off
const SignInRow kRows[] = {
  // name                     server          login  seed                         empty  reg  auth  regs   signs  syncs  login  online delay
  {"FirstLaunch",             Server::Standin, false, Seed::None,                  false, 0,   0,    true,  true,  true,  true,  true,  0},
  {"ReinstalledUserExists",   Server::Standin, false, Seed::User,                  false, 0,   0,    true,  true,  true,  true,  true,  0},
  {"StoredLoginOnlySignsIn",  Server::Standin, true,  Seed::User,                  false, 0,   0,    false, true,  true,  true,  true,  0},
  {"SignInAnswers404",        Server::Standin, false, Seed::UserWithOtherPassword, false, 0,   0,    true,  true,  true,  false, true,  0},
  {"EmptyDeviceIdIsRefused",  Server::Standin, false, Seed::None,                  true,  0,   0,    true,  false, false, false, false, 60},
  {"StandinStopped",          Server::Closed,  false, Seed::None,                  false, 0,   0,    true,  false, false, false, false, 60},
  {"StoredLoginStandinStopped", Server::Closed, true, Seed::None,                  false, 0,   0,    false, true,  false, true,  false, 60},
  {"RegisterAnswers500",      Server::Fault,   false, Seed::None,                  false, 500, 200,  true,  false, false, false, false, 60},
  {"Register400SignIn200",    Server::Fault,   false, Seed::None,                  false, 400, 200,  true,  true,  true,  true,  true,  0},
  {"SignInAnswers503",        Server::Fault,   false, Seed::None,                  false, 200, 503,  true,  true,  false, false, false, 60},
  {"StoredLoginSignIn401",    Server::Fault,   true,  Seed::None,                  false, 0,   401,  false, true,  false, true,  false, 60},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, IntroSignInTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screenstest
