/*
 * Runs title-scene tests frame by frame while their cloud calls go over loopback to a server the
 * test picks. Construction resets the shared app state, hooks the director's steps and leaves the
 * cloud unconfigured; a test then picks a server and runs the scene. stepUntil advances the
 * frames, and recordFrame tags new log lines and audio calls with the frame number. The readers
 * turn those numbers into offsets from the scene's start.
 */
#include "IntroTestSupport.h"

#include "JavaCalls.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "cloud/CloudSettings.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "core/JavaBridge.h"
#include "core/Management.h"
#include "engine/base/Log.h"
#include "screens/intro.h"
#include "support/DirectorHook.h"
#include "support/StandinProcess.h"

namespace screenstest {

namespace {

constexpr const char* kActivity = "vumbo/desktop/AppActivity";
const char* const kTestApiKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const char* const kTestSecretKey =
    "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

std::vector<int> g_deliveredFrames;

void applyServer(int port, const std::string& caFile, const std::string& apiKey,
                 const std::string& secretKey) {
  CloudSettings settings;
  settings.host = "127.0.0.1";
  settings.port = port;
  settings.apiKey = apiKey;
  settings.secretKey = secretKey;
  settings.caFile = caFile;
  settings.apply();
  UserService::Initialize(apiKey, secretKey);
  UploadService::Initialize(apiKey, secretKey);
  StorageService::Initialize(apiKey, secretKey);
}

}  // namespace

// The name is pasted in unescaped, so it must hold no quote or backslash.
std::string userBody(const std::string& name) {
  return "{\"cloud\":{\"response\":{\"success\":true,\"users\":{\"user\":{\"userName\":\"" + name +
         "\",\"email\":\"" + name + "\",\"accountLocked\":false}}}}}";
}

// Each document must already be JSON text. Two of them, {"a":1} and {"b":2}, give
// [{"a":1},{"b":2}] with recordCount 2; none gives [] and 0.
std::string storageBody(const std::vector<std::string>& documents) {
  std::string list;
  for (const std::string& d : documents) list += (list.empty() ? "" : ",") + d;
  return "{\"cloud\":{\"response\":{\"success\":true,\"storage\":{\"dbName\":\"page\","
         "\"collectionName\":\"myplanet\",\"jsonDoc\":[" +
         list + "],\"recordCount\":" + std::to_string(documents.size()) + "}}}}";
}

std::string faultBody(int http, int app) {
  return "{\"cloudFault\":{\"httpErrorCode\":" + std::to_string(http) +
         ",\"appErrorCode\":" + std::to_string(app) +
         ",\"message\":\"scripted\",\"details\":\"scripted fault\"}}";
}

IntroTest::IntroTest(engine::testing::HarnessOptions options)
    : harness_(std::make_unique<engine::testing::Harness>(options)) {
  Management::sharedManagement()->resetForTest();
  JavaBridge::setActivityClassName(kActivity);
  JavaBridge::setActivityStoragePath(h().writablePath());

  g_deliveredFrames.clear();
  // Each title-scene callback starts with a log line: a frame whose cloud step logged something
  // is a frame in which an answer arrived.
  cloudtest::DirectorHook& hook = cloudtest::DirectorHook::shared();
  hook.attach();
  hook.beforeSteps = [this] { logBeforeSteps_ = engine::Log::texts().size(); };
  // The hook runs inside step(), before stepUntil raises frame_: a delivery in the step that turns
  // 11 into 12 is stored as 12, the number recordFrame gives its log lines.
  hook.afterSteps = [this] {
    if (engine::Log::texts().size() > logBeforeSteps_) g_deliveredFrames.push_back(frame_ + 1);
  };
  engine::Log::clear();
  logSeen_ = 0;
  // No cloud settings unless the test picks a server: calls then fail as answers.
  applyServer(0, "", "", "");
}

IntroTest::~IntroTest() {
  // The hooks hold this, so they go first. The harness is then reset ahead of the server, so the
  // scene is gone before the server it calls; left alone, the members would go the other way
  // round.
  cloudtest::DirectorHook::shared().beforeSteps = nullptr;
  cloudtest::DirectorHook::shared().afterSteps = nullptr;
  harness_.reset();
  server_.reset();
  JavaBridge::setActivityClassName(kActivity);
}

void IntroTest::useStandin() {
  const CloudSettings& s = cloudtest::StandinProcess::shared().settings();
  applyServer(s.port, s.caFile, s.apiKey, s.secretKey);
}

void IntroTest::useFaultServer(std::vector<Rule> rules) {
  if (!pki_) pki_ = std::make_unique<cloudtest::TestPki>();
  // The handler keeps its own copy of the rules, as it outlives this call. Their order matters:
  // "users/login" must stand before "users", and an empty fragment matches every request, so it
  // belongs last.
  server_ = std::make_unique<cloudtest::RawTlsServer>(
      *pki_, [rules](const cloudtest::RecordedRequest& request) {
        for (const Rule& rule : rules) {
          if (request.target.find(rule.targetFragment) == std::string::npos) continue;
          if (rule.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(rule.delayMs));
          return cloudtest::httpAnswer(rule.status, rule.body,
                                       "Content-Type: application/json\r\n");
        }
        return cloudtest::httpAnswer(500, faultBody(500, 1500),
                                     "Content-Type: application/json\r\n");
      });
  applyServer(server_->port(), pki_->caFile(), kTestApiKey, kTestSecretKey);
}

void IntroTest::useClosedPort() {
  if (!pki_) pki_ = std::make_unique<cloudtest::TestPki>();
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind lets the system pick a free one; getsockname then reads back
  // which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  ::close(s);
  applyServer(port, pki_->caFile(), kTestApiKey, kTestSecretKey);
}

std::vector<std::string> IntroTest::faultRequests() const {
  std::vector<std::string> out;
  if (!server_) return out;
  for (const auto& r : server_->requests()) {
    // With no '?' find returns npos and the whole target stays. GET with /cloud/1.0/users/x?k=1
    // becomes "GET users/x".
    std::string target = r.target.substr(0, r.target.find('?'));
    const std::string prefix = "/cloud/1.0/";
    if (target.rfind(prefix, 0) == 0) target = target.substr(prefix.size());
    out.push_back(r.method + " " + target);
  }
  return out;
}

void IntroTest::setDeviceId(const std::string& id) {
  // The temporary stream closes at the end of the statement, so the id is written before the next
  // call. The folder path must end in a slash.
  std::ofstream(h().writablePath() + "device-uuid") << id;
}

std::string IntroTest::uniqueDeviceId() {
  static std::atomic<int> counter{0};
  return "device-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

void IntroTest::setActivityClass(const std::string& className) {
  JavaBridge::setActivityClassName(className);
}

std::vector<std::string> IntroTest::javaCalls() const {
  std::vector<std::string> out = javatest::recordedCalls();
  javatest::clearRecordedCalls();
  return out;
}

void IntroTest::recordFrame() {
  const std::vector<std::string> texts = engine::Log::texts();
  // A shorter list means it was cleared: with 10 seen and 3 there now, reading starts again at 0
  // and takes all 3.
  if (texts.size() < logSeen_) logSeen_ = 0;
  for (; logSeen_ < texts.size(); ++logSeen_) logByFrame_.emplace_back(frame_, texts[logSeen_]);
  const auto& calls = h().audioCalls();
  if (calls.size() < audioSeen_) audioSeen_ = 0;
  for (; audioSeen_ < calls.size(); ++audioSeen_) {
    audioByFrame_.emplace_back(frame_, calls[audioSeen_].text());
  }
}

bool IntroTest::stepUntil(const std::function<bool()>& done, double realSeconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  // Recorded before the first check, so done() sees lines logged since the last step, and a
  // condition that already holds costs no frame.
  recordFrame();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    h().step();
    ++frame_;
    recordFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

bool IntroTest::runTitle(int afterFrames) {
  sceneStartFrame_ = frame_;
  // The record spans the whole test, so a second run must wait for one more line than is there,
  // not for the first run's.
  const int movesBefore = countLog("intro::movenext()");
  h().runScene(intro::createScene());
  if (!stepUntil([&] { return countLog("intro::movenext()") > movesBefore; }, 30)) return false;
  const int end = frame_ + afterFrames;
  return stepUntil([&] { return frame_ >= end; }, 30);
}

void IntroTest::callAndWait(const std::function<void(std::function<void(void*)>)>& start) {
  bool answered = false;
  start([&answered](void*) { answered = true; });
  // Any answer ends the wait, success or fault, since the callback ignores its argument. On a
  // time-out ASSERT_TRUE returns from this helper only; the test goes on.
  ASSERT_TRUE(stepUntil([&] { return answered; }));
}

int IntroTest::frameOfLog(const std::string& fragment) const {
  for (const auto& [frame, text] : logByFrame_) {
    if (text.find(fragment) != std::string::npos) return frame - sceneStartFrame_;
  }
  return -1;
}

int IntroTest::countLog(const std::string& fragment) const {
  int n = 0;
  for (const auto& [frame, text] : logByFrame_) n += text.find(fragment) != std::string::npos;
  return n;
}

std::vector<int> IntroTest::titleFrames() const {
  std::vector<int> out;
  for (const auto& [frame, text] : audioByFrame_) {
    if (text.find("snd/voice/title.mp3") != std::string::npos) {
      out.push_back(frame - sceneStartFrame_);
    }
  }
  return out;
}

int IntroTest::answerFrameBefore(int frame) const {
  int best = -1;
  for (int f : g_deliveredFrames) {
    // Rising order makes the last match the latest: for a start at 10 and answers at 25, 40 and
    // 90, asking for frame 35 gives 30.
    if (f - sceneStartFrame_ <= frame) best = f - sceneStartFrame_;
  }
  return best;
}

}  // namespace screenstest
