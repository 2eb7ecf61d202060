#pragma once
// Helpers shared by the suites of pages 10 to 19 over the story page fixture: opening a page in
// story mode, in cloud mode or with no drawing, counting the drawing's copies, leaving a page at
// an awkward moment, and sampling the pixels of a headless screenshot.

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "engine/base/Types.h"

namespace pagetest {

// How the page finds the child's drawing.
enum class Drawing { Story, Cloud, None };
const char* nameOf(Drawing mode);

// The lowest and highest of a run of whole-number draws read back from what they made (an
// impulse over a mass, a position): a long seeded run must reach both ends of its range.
struct WholeRange {
  int low = std::numeric_limits<int>::max();
  int high = std::numeric_limits<int>::min();
  // Adds `value`, which must be a whole number.
  ::testing::AssertionResult add(float value);
  // Whether the values added run from exactly `lo` to exactly `hi`.
  ::testing::AssertionResult spans(int lo, int hi) const;
};

class StoryPageTest : public frametest::FrameTest {
 protected:
  explicit StoryPageTest(engine::testing::HarnessOptions options = {})
      : frametest::FrameTest(options) {}

  // Opens page `number` with a 300 x 300 white drawing in "my/" (story), in "temp/" above a
  // gallery (cloud) or with no drawing at all (story mode, nothing saved).
  page_frame* openPage(int number, Drawing mode);
  template <class T>
  T* open(int number, Drawing mode = Drawing::Story) {
    return static_cast<T*>(openPage(number, mode));
  }

  // Sprites showing the drawing (story or cloud picture) in the running scene.
  size_t drawingCopies() const;
  // Taps at a point of the page (page and screen coordinates agree on every page here).
  void tapAt(const engine::Vec2& p) { h().tap(p); }
  // Puts `object` (a page object that removes itself once it has fallen below the page) on
  // `page` at height y with its body switched off, runs two frames and says whether it has
  // left the page.
  bool leavesFrom(engine::Node* page, engine::Node* object, float y);

  // Leaves the page's scene while holding the page, checks that the page is forgotten and has
  // nothing left running or on it, then steps `seconds` so that every delay it had started
  // comes due on the dead page; ASan sees any call into freed nodes.
  void leaveHoldingPage(page_frame* page, double seconds);
  // An awkward moment to leave a page of class T at: `reach` brings the freshly opened page
  // there.
  template <class T>
  struct LeaveAt {
    const char* what;
    std::function<void(T*)> reach;
  };
  // For each moment: opens page `number` with the story drawing, brings it there and leaves it
  // as leaveHoldingPage does, with `seconds` to run out.
  template <class T>
  void leaveAtEach(int number, const std::vector<LeaveAt<T>>& moments, double seconds) {
    for (const LeaveAt<T>& moment : moments) {
      SCOPED_TRACE(moment.what);
      T* page = open<T>(number);
      ASSERT_NE(page, nullptr);
      moment.reach(page);
      leaveHoldingPage(page, seconds);
    }
  }

  // Renders the running scene as the screen shows it and reads the pixel at point p (y up).
  engine::Color4B screenPixel(const engine::Vec2& p);
  // The colour of the placeholder picture `path` at (x, y) of its own pixels, y counted from
  // its bottom edge, as it shows unscaled and unturned.
  engine::Color4B pictureColour(const std::string& path, int x, int y) const;
  // Whether two colours agree within `tolerance` on each channel (alpha ignored).
  static bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 6);

  // Keeps the audio calls since the last clearAudio() in `heard_`, for a run longer than one
  // reading, and clears them.
  void keepAudio() {
    for (const std::string& call : audio()) heard_.push_back(call);
    h().clearAudio();
  }
  // numbersPlayed() over every call keepAudio() has kept.
  std::set<int> heardNumbers(const std::string& prefix) const {
    return numbersPlayed(heard_, prefix);
  }

  std::string drawingFile_;  // full path of the drawing the page was opened with, or ""
  std::vector<std::string> heard_;  // the audio calls keepAudio() has kept
};

}  // namespace pagetest
