#pragma once
// One fixture for the story page suites: a fresh harness over the generated resources, the
// shared app state at its defaults, the "my/" and "temp/" folders, and helpers that open any of
// the 19 page classes in story mode (its own scene) or in cloud mode (above a gallery scene),
// step frames and read what the page shows and plays frame by frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ScreenRoute.h"
#include "engine/scene/Layer.h"
#include "engine/testing/Harness.h"
#include "frame/GalleryList.h"
#include "frame/page_frame.h"

namespace engine {
class PhysicsScene;
class PhysicsWorld;
class RenderSurface;
class Sprite;
}  // namespace engine

namespace frametest {

// page_N::createScene() and page_N::create() by page number.
engine::Scene* createSceneFor(int number);
page_frame* createPage(int number);
// page_N::sharedpage_N() by page number.
page_frame* sharedPage(int number);

// A stand-in for a gallery list of one kind: live while it is on the stage, and it notes what
// the frame and the overlays ask of it.
class FakeList : public engine::Layer, public GalleryList {
 public:
  static FakeList* create(Kind kind);
  static const char* nameOf(Kind kind);
  void onEnter() override;
  void onExit() override;
  void resetTouch() override { touchEnabled = true; }
  void openUserlist() override { calls.push_back("openUserlist()"); }
  void resetHeart(int tileIndex, int heart) override;
  void deleteFile(int tileIndex) override;

  Kind kind = Kind::world_cloud;
  bool touchEnabled = true;  // the list's scrolling
  std::vector<std::string> calls;
};

// Routes `target` to a new scene holding an empty layer named `name`, in place of the screen
// the screens library would install (ScreenRoute::uninstallAll() takes it away).
void routeToNamedLayer(ScreenRoute::Target target, const char* name);

class FrameTest : public ::testing::Test {
 protected:
  explicit FrameTest(engine::testing::HarnessOptions options = {});
  ~FrameTest() override;

  engine::testing::Harness& h() { return *harness_; }

  // Writes a plain opaque w x h picture to the writable "my/" + name and makes it the album.
  std::string writeDrawing(const std::string& name = "drawing_s.png", int w = 300, int h = 300);
  // The same picture in the writable "temp/" + name, made the gallery picture of cloud mode.
  std::string writeCloudDrawing(const std::string& name = "cloud_s.png", int w = 300, int h = 300);
  // A file in "my/" + name, made the album, that is no picture at all.
  std::string writeBrokenDrawing(const std::string& name = "broken_s.png");
  // Keeps the story-mode overlay's new-mascot notice (a popup that speaks) off the page.
  void skipMascotNotice();
  // Story mode: runs page_N::createScene() and returns the page on stage.
  page_frame* openStoryPage(int number);
  // Cloud mode: runs a gallery physics scene of gravity (0, -600) and adds page_N::create()
  // above it, as a gallery list does.
  page_frame* openCloudPage(int number);
  engine::PhysicsScene* gallery() const { return gallery_; }
  // A fake list of `kind` on the gallery scene (made by opening and removing a page when there
  // is none yet).
  FakeList* addList(GalleryList::Kind kind);
  // Replaces the running scene with an empty one (the page leaves the stage); open popups are
  // dismissed first, as a child would have to before leaving.
  void leaveScene();
  // Takes `page` away with its own RemoveLayer(), as the cloud overlay's author button does,
  // holding it meanwhile: it must then count as removed and be no longer the shared page of its
  // number.
  void removeLayerHolding(page_frame* page);
  // Leaves the scene, then runs `seconds` of frames: whatever the page had set going must have
  // ended with it, so no page stays live and no sound comes (ASan catches anything that still
  // reaches the dead page).
  ::testing::AssertionResult leavesNothingBehind(double seconds);
  void dismissPopups();
  // "name(arg0)" of every audio call since the last clearAudio().
  std::vector<std::string> audio() const;
  bool played(const std::string& call) const;
  // The audio call of a one-shot effect: "playEffect(<file>,false,1,0,1)".
  static std::string oneShot(const std::string& file);
  // How many audio calls since the last clearAudio() begin with `prefix`, such as
  // "playEffect(snd/voice/vumbo_".
  size_t playedLike(const std::string& prefix) const;
  // The numbers n of the effects `prefix` + n + ... among audio calls `calls`, such as 1 and 3
  // of "snd/page_10/pull_" in playEffect(snd/page_10/pull_1.mp3,...) and ..._3.mp3.
  static std::set<int> numbersPlayed(const std::vector<std::string>& calls,
                                     const std::string& prefix);

  // One row of a timeline: at `at` seconds after the timeline starts, `act` (a tap, a tilt, or
  // nothing) and then `check`. Rows run in order; `what` names the row in failures.
  struct Moment {
    double at;
    std::string what;
    std::function<void()> act;
    std::function<void()> check;
  };
  // Steps the harness through the rows; frames that the acts take count towards the time.
  void runTimeline(const std::vector<Moment>& moments);

  // Steps until `done` holds or `seconds` pass; whether it held.
  bool stepUntil(const std::function<bool()>& done, double seconds);
  // What a test reads once a frame: (seconds since the reading began, the value after that frame).
  template <class T>
  using Film = std::vector<std::pair<double, T>>;
  // Runs `seconds` of frames and reads `read()` after each.
  template <class T>
  Film<T> film(double seconds, const std::function<T()>& read) {
    Film<T> samples;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int f = 1; f <= frames; ++f) {
      h().step();
      samples.emplace_back(f / 60.0, read());
    }
    return samples;
  }
  // Whether every sample from `from` to `to` seconds (at least one) is `want`.
  template <class T>
  static ::testing::AssertionResult throughout(const Film<T>& samples, double from, double to,
                                               const T& want) {
    int seen = 0;
    for (const auto& [t, value] : samples) {
      if (t < from || t > to) continue;
      ++seen;
      if (value != want) {
        return ::testing::AssertionFailure()
               << "at " << t << " s: " << ::testing::PrintToString(value) << ", not "
               << ::testing::PrintToString(want);
      }
    }
    if (seen == 0) return ::testing::AssertionFailure() << "no sample in " << from << " .. " << to;
    return ::testing::AssertionSuccess();
  }
  // The film as runs of one value: each value and how long it held. The first and the last run
  // may be cut short by the film's ends.
  template <class T>
  static std::vector<std::pair<T, double>> runsOf(const Film<T>& samples) {
    std::vector<std::pair<T, double>> runs;
    for (const auto& [t, value] : samples) {
      if (runs.empty() || !(runs.back().first == value)) runs.emplace_back(value, 0.0);
      runs.back().second += 1.0 / 60.0;
    }
    return runs;
  }
  // The largest value `sample` gives while `seconds` are stepped frame by frame (whole frames,
  // any part of a frame left out), and when it was seen (seconds from the first sample, which is
  // taken before any step).
  struct Peak {
    float value;
    double at;
  };
  Peak peakOver(const std::function<float()>& sample, double seconds);
  // Whether `sprite` now shows the cached sheet frame `frameName`.
  static bool showsFrame(const engine::Sprite* sprite, const std::string& frameName);
  // The number n among `numbers` of the sheet frame `pattern` ("page2_ani1_%d.png") that `sprite`
  // shows; 0 when it shows none of them (its own picture, say).
  static int shownFrame(const engine::Sprite* sprite, const char* pattern,
                        const std::vector<int>& numbers);

  // The running scene drawn as the screen shows it (the view's 1024 x 768); these three are
  // the layout checks' own (LayoutCheck.h) over the running scene.
  std::unique_ptr<engine::RenderSurface> screenshot();
  // Whether the screen shows `sprite`'s own picture (its file or sheet frame) at the point
  // `local` of its content (points from its lower-left corner): the point lies on the picture,
  // whose pixel there is opaque and matches the screen pixel within `tolerance` on each channel.
  static ::testing::AssertionResult showsPicture(const engine::RenderSurface& screen,
                                                 const engine::Sprite* sprite,
                                                 const engine::Vec2& local, int tolerance = 8);
  // Whether the screen pixel at `at` (points, y up) is `colour` within `tolerance`.
  static ::testing::AssertionResult showsColour(const engine::RenderSurface& screen,
                                                const engine::Vec2& at,
                                                const engine::Color3B& colour, int tolerance = 8);

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
  engine::PhysicsScene* gallery_ = nullptr;
};

}  // namespace frametest
