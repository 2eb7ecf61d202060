#pragma once
// The engine test harness: a fresh director and platform state per test, a temporary writable
// folder, fixed random seeds, a fixed clock, input injection that lands at the start of the next
// frame, frame stepping, finders over the running scene and readers of the engine's records.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

namespace engine::testing {

struct HarnessOptions {
  // The view's frame size in pixels; the design is 1024 x 768 with fixed height.
  Size frameSize{1024.f, 768.f};
  // Without a view the app's launch code makes its own.
  bool createView = true;
  unsigned int seed = 12345;
  // The resource folder searched for relative picture names; empty for the generated assets.
  std::string resourceDir;
  std::string language = "en";
  // The fixed wall clock (Unix seconds, UTC offset 0): 2016-03-15 10:20:30 UTC.
  int64_t clockSeconds = 1458037230;
};

class Harness {
 public:
  explicit Harness(const HarnessOptions& options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // The generated resource folder this build uses (the assets piece writes it).
  static std::string defaultResourceDir();
  // Unix seconds of a UTC calendar moment, for setting the fixed clock.
  static int64_t unixTime(int year, int month, int day, int hour = 12, int minute = 0,
                          int second = 0);

  Director* director() const { return Director::getInstance(); }
  Scene* runningScene() const { return director()->getRunningScene(); }
  // The temporary writable folder, ending in "/"; removed with the harness.
  const std::string& writablePath() const { return writablePath_; }

  // --- frames ---
  // Runs `frames` frames of the director's loop, each once the render-target saves in flight
  // are written, so a save's completion always comes in the next frame.
  void step(int frames = 1);
  // Runs as many frames as `seconds` takes at the frame interval (rounded up).
  void stepSeconds(double seconds);
  // Runs a new scene (replacing the running one at the next switch point, which is stepped).
  void runScene(Scene* scene);

  // --- input (queued for the next frame; nothing is stepped unless the helper says so) ---
  void touchBegin(int id, const Vec2& location);
  void touchMove(int id, const Vec2& location);
  void touchEnd(int id, const Vec2& location);
  void touchCancel(int id, const Vec2& location);
  // Several fingers in one touch phase.
  void touchesBegin(const std::vector<EventDispatcher::TouchPoint>& points);
  void touchesMove(const std::vector<EventDispatcher::TouchPoint>& points);
  void touchesEnd(const std::vector<EventDispatcher::TouchPoint>& points);
  // Finger `id` goes down, one frame runs, it comes up, one more frame runs.
  void tap(const Vec2& location, int id = 0);
  // Down at `from`, `steps` moves along the line (a frame each), up at `to`; steps + 2 frames.
  void drag(const Vec2& from, const Vec2& to, int steps = 5, int id = 0);
  // Press and release of a key in the next frame (KEY_BACK is 6).
  void sendKey(int keyCode);
  void sendKeyReleased(int keyCode);
  // An accelerometer reading for the next frame; delivered only while the app has it enabled.
  void sendAcceleration(double x, double y, double z);
  void setLanguage(const std::string& code);

  // --- finding (in the running scene, and inside a transition's scenes) ---
  // Sprites made from this picture (path as the code names it, or the file's full path).
  std::vector<Node*> findAllByPicture(const std::string& path) const;
  Node* findByPicture(const std::string& path) const;
  // Sprites now showing this cached sprite-sheet frame.
  std::vector<Sprite*> findAllByFrameName(const std::string& frameName) const;
  Sprite* findByFrameName(const std::string& frameName) const;
  Node* findByTag(int tag) const;
  Node* findByName(const std::string& name) const;
  template <typename T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    walk([&](Node* n) {
      if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    });
    return out;
  }
  template <typename T>
  T* findFirst() const {
    auto all = findAll<T>();
    return all.empty() ? nullptr : all.front();
  }
  // Every node of the running scene, depth first (including transition scenes' contents).
  void walk(const std::function<void(Node*)>& visit) const;

  // --- records ---
  const std::vector<AudioEngine::Call>& audioCalls() const;
  void clearAudio();
  const std::vector<UserDefault::Write>& settingsWrites() const;
  void clearSettingsWrites();
  std::vector<std::string> logTexts() const;
  bool logContains(const std::string& fragment) const;
  void clearLog();

 private:
  void queueTouch(InputEvent::Kind kind, const std::vector<EventDispatcher::TouchPoint>& points);

  std::string writablePath_;
};

// A GoogleTest fixture with one harness per test.
class EngineTest : public ::testing::Test {
 protected:
  Harness& harness() { return harness_; }

 private:
  Harness harness_;
};

}  // namespace engine::testing
