#pragma once
// The fixture of one story page's suite: opens the page with the child's drawing (story mode
// from "my/", cloud mode from "temp/") or in each of the ways a page finds no drawing, with the
// overlay's new-mascot notice, which swallows touches, kept out of the way.

#include <functional>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "core/Management.h"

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
  float W() const { return page_->visibleSize.width; }
  float H() const { return page_->visibleSize.height; }

  Page* page_ = nullptr;

 private:
  int number_;
};

}  // namespace frametest
