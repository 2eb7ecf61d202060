#pragma once
// One fixture for the title-scene suites: a fresh engine harness per test over the generated
// resources, the cloud client pointed at the stand-in, a scripted fault server or a closed
// port, and a frame-by-frame record of log lines, sounds and cloud answers.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "support/RawTlsServer.h"
#include "support/TestPki.h"

namespace screenstest {

// Scripted answers by request: the first rule whose fragment is in the request target answers.
struct Rule {
  std::string targetFragment;
  int status;
  std::string body;
  int delayMs = 0;  // the server waits this long before answering
};

// Answer bodies as the service writes them.
std::string userBody(const std::string& name);
std::string storageBody(const std::vector<std::string>& documents);
std::string faultBody(int http, int app);

class IntroTest : public ::testing::Test {
 protected:
  explicit IntroTest(engine::testing::HarnessOptions options = {});
  ~IntroTest() override;

  engine::testing::Harness& h() { return *harness_; }

  // --- where the cloud calls go ---
  void useStandin();
  void useFaultServer(std::vector<Rule> rules);
  // A loopback port nobody listens on: every transfer fails.
  void useClosedPort();
  cloudtest::RawTlsServer* faultServer() { return server_.get(); }
  // "METHOD path" of each request the fault server got, without the query.
  std::vector<std::string> faultRequests() const;

  // --- the device ---
  // The id the Java activity will report (kept in the writable folder).
  void setDeviceId(const std::string& id);
  // A fresh id no other test uses.
  static std::string uniqueDeviceId();
  // The activity class the bridge calls; a class that does not exist makes the id empty.
  void setActivityClass(const std::string& className);
  std::vector<std::string> javaCalls() const;

  // --- running ---
  // Runs a new title scene and steps until its movenext has run, then `afterFrames` more frames,
  // pausing briefly between frames so cloud answers can arrive. False on a time-out.
  bool runTitle(int afterFrames = 240);
  // Steps frames (pausing briefly between them) until `done` holds.
  bool stepUntil(const std::function<bool()>& done, double realSeconds = 20);
  // Steps until the service call made by `start` has answered through `callback` (for
  // seeding the stand-in from a test).
  void callAndWait(const std::function<void(std::function<void(void*)>)>& start);

  // --- the record ---
  // Frame (counted from the title scene's first frame) of the first log line containing
  // `fragment`; -1 when none.
  int frameOfLog(const std::string& fragment) const;
  int countLog(const std::string& fragment) const;
  // Frames in which the title voice played.
  std::vector<int> titleFrames() const;
  // The last frame before or at `frame` in which a cloud answer reached its callback.
  int answerFrameBefore(int frame) const;

 private:
  void recordFrame();

  std::unique_ptr<engine::testing::Harness> harness_;
  std::unique_ptr<cloudtest::TestPki> pki_;
  std::unique_ptr<cloudtest::RawTlsServer> server_;
  std::vector<std::pair<int, std::string>> logByFrame_;
  std::vector<std::pair<int, std::string>> audioByFrame_;
  std::size_t logSeen_ = 0;
  std::size_t audioSeen_ = 0;
  int frame_ = 0;
  std::size_t logBeforeSteps_ = 0;
  int sceneStartFrame_ = 0;
};

}  // namespace screenstest
