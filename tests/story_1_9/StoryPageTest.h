#pragma once
// The fixture of one story page's suite: opens the page with the child's drawing (story mode
// from "my/", cloud mode from "temp/") or in each of the ways a page finds no drawing, with the
// overlay's new-mascot notice, which swallows touches, kept out of the way.

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FrameTestSupport.h"
#include "core/Management.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace frametest {

// One way of opening a page without a drawing it can use.
struct NoDrawingCase {
  int openMode;
  bool fileInMy;  // a drawing lies in "my/" that the mode does not use
  const char* note;
};

inline const std::vector<NoDrawingCase>& noDrawingCases() {
  static const std::vector<NoDrawingCase> cases = {
      {0, false, "story mode, no file"},
      {1, true, "mode 1"},
      {2, false, "cloud mode, no file in temp/"},
  };
  return cases;
}

template <class Page>
class StoryPageTest : public FrameTest {
 protected:
  explicit StoryPageTest(int number) : number_(number) {}

  // With a 300 x 300 white drawing.
  Page* open(bool cloud = false) {
    const std::string name = "page" + std::to_string(number_) + "_s.png";
    if (cloud) {
      writeCloudDrawing(name);
    } else {
      writeDrawing(name);
    }
    return openPage(cloud);
  }
  Page* openWithout(const NoDrawingCase& c) {
    if (c.fileInMy) writeDrawing("unused_s.png");
    Management::sharedManagement()->openMode = c.openMode;
    Management::sharedManagement()->cloudFileName = "missing.png";
    return openPage(c.openMode == 2);
  }
  // With whatever drawing the test has put in place.
  Page* openPage(bool cloud) {
    skipMascotNotice();
    page_ = static_cast<Page*>(cloud ? openCloudPage(number_) : openStoryPage(number_));
    EXPECT_NE(page_, nullptr);
    return page_;
  }
  // One way of opening the page, and the picture it then shows (under the writable folder,
  // empty for none).
  struct OpenWay {
    std::string what;
    std::function<Page*()> open;
    std::string drawing;
  };
  // Every way without a drawing first (while none lies about), then the story drawing and the
  // cloud picture.
  std::vector<OpenWay> openWays() {
    std::vector<OpenWay> ways;
    for (const NoDrawingCase& c : noDrawingCases()) {
      ways.push_back({c.note, [this, c] { return openWithout(c); }, ""});
    }
    const std::string name = "page" + std::to_string(number_) + "_s.png";
    ways.push_back({"story mode",
                    [this] {
                      Management::sharedManagement()->openMode = 0;
                      return open();
                    },
                    "my/" + name});
    ways.push_back({"cloud mode", [this] { return open(true); }, "temp/" + name});
    return ways;
  }
  // leavesNothingBehind(seconds), and also: the page and `parts` run no actions and the page
  // holds no children once it is gone. `after` runs last, for the suite's own checks.
  void leaveAndExpectNothingRunning(const std::vector<engine::Node*>& parts, double seconds,
                                    const std::string& note,
                                    const std::function<void()>& after = {}) {
    page_frame* page = page_;
    page->retain();
    for (engine::Node* part : parts) part->retain();
    h().clearLog();
    EXPECT_TRUE(leavesNothingBehind(seconds)) << note;
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u) << note;
    EXPECT_EQ(page->getChildrenCount(), 0u) << note;
    for (engine::Node* part : parts) EXPECT_EQ(part->getNumberOfRunningActions(), 0u) << note;
    if (after) after();
    for (engine::Node* part : parts) part->release();
    page->release();
    page_ = nullptr;
  }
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
        std::ostringstream why;
        why << "at " << t << " s: " << ::testing::PrintToString(value) << ", not "
            << ::testing::PrintToString(want);
        return ::testing::AssertionFailure() << why.str();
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
  // The number n among `numbers` of the sheet frame `pattern` ("page2_ani1_%d.png") that `sprite`
  // shows; 0 when it shows none of them (its own picture, say).
  static int shownFrame(const engine::Sprite* sprite, const char* pattern,
                        const std::vector<int>& numbers) {
    for (int n : numbers) {
      char name[96];
      std::snprintf(name, sizeof name, pattern, n);
      const engine::SpriteFrame* frame =
          engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
      if (frame && sprite->isFrameDisplayed(frame)) return n;
    }
    return 0;
  }
  float W() const { return page_->visibleSize.width; }
  float H() const { return page_->visibleSize.height; }

  Page* page_ = nullptr;

 private:
  int number_;
};

}  // namespace frametest
