// Closing a story page opened above a gallery: the close button's refusal while a popup is up,
// the page-specific steps, the order in which the gallery lists get their scrolling back, and
// RemoveLayer, which leaves the lists alone.

#include <algorithm>
#include <functional>
#include <string>

#include "FrameTestSupport.h"
#include "core/Management.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/scene/MenuItemImage.h"
#include "story_1_9/page_4.h"

namespace {

using frametest::FrameTest;

// The full text of the recorded call, arguments included, since the tests compare whole strings: a
// pop played with another volume or flag would not match.
constexpr const char* kPop = "playEffect(snd/sfx/pop_small.wav,false,1,0,1)";

// Shares the list bookkeeping between the parameterised order test and the single-page tests
// below, which leave `lists_` empty.
class CloseTest : public FrameTest {
 protected:
  // The lists that scroll, in the order they were added.
  std::vector<std::string> scrolling() const {
    std::vector<std::string> out;
    for (frametest::FakeList* l : lists_) {
      if (l->touchEnabled) out.push_back(l->getName());
    }
    return out;
  }
  std::vector<frametest::FakeList*> lists_;
};

// One case: the lists present while the page is open, and those expected to scroll once it has
// closed.
struct ListRow {
  std::vector<std::string> live;
  std::vector<std::string> resetAfterClose;
};

class CloseListOrderTest : public CloseTest, public ::testing::WithParamInterface<ListRow> {};

TEST_P(CloseListOrderTest, CloseGivesTheLiveListsTheirScrollingBack) {
  const ListRow& row = GetParam();
  using Kind = GalleryList::Kind;
  for (const std::string& name : row.live) {
    for (Kind kind :
         {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap, Kind::my_cloud, Kind::user_cloud}) {
      // Turns a row's name into its kind by asking the fake for each kind's name. A name that
      // matches none adds no list and raises no error, so a misspelt row would run with fewer
      // lists.
      if (name == frametest::FakeList::nameOf(kind)) lists_.push_back(addList(kind));
    }
  }
  // Switched off by hand before the page opens, so a list found scrolling at the end was switched
  // on after this point.
  for (frametest::FakeList* l : lists_) l->touchEnabled = false;
  page_frame* page = openCloudPage(5);
  ASSERT_NE(page, nullptr);
  h().step();
  page->callBackClose(page->closeItem);
  // Checked without another frame: the close has to take effect within the call itself.
  EXPECT_EQ(frametest::sharedPage(5), nullptr);
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
  // Compares names and order. With world_cloud and user_cloud both live, the result must be
  // user_cloud alone, so an extra world_cloud fails as surely as a missing user_cloud.
  EXPECT_EQ(scrolling(), row.resetAfterClose);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CloseListOrderTest,
    ::testing::Values(ListRow{{}, {}}, ListRow{{"my_cloud"}, {"my_cloud"}},
                      ListRow{{"world_cloud"}, {"world_cloud"}},
                      ListRow{{"award_cloud"}, {"award_cloud"}},
                      ListRow{{"my_scrap"}, {"my_scrap"}},
                      // The uploader list lies above another list: only it scrolls again.
                      ListRow{{"world_cloud", "user_cloud"}, {"user_cloud"}},
                      ListRow{{"award_cloud", "user_cloud"}, {"user_cloud"}},
                      ListRow{{"my_scrap", "user_cloud"}, {"user_cloud"}}));

TEST_F(CloseTest, RefusedWhileAPopupIsUp) {
  page_frame* page = openCloudPage(5);
  ASSERT_NE(page, nullptr);
  h().step();
  // Only the flag is set; no popup is built, so the refusal has to come from the flag.
  Management::sharedManagement()->popupShown = true;
  h().clearAudio();
  page->callBackClose(page->closeItem);
  // Shows that the handler ran, so the unchanged state below is a refusal and not a call that
  // never arrived.
  EXPECT_TRUE(h().logContains("page_5::callBackClose"));
  EXPECT_TRUE(h().audioCalls().empty());
  EXPECT_EQ(frametest::sharedPage(5), page);
  EXPECT_TRUE(page->isRunning());
  EXPECT_TRUE(Management::sharedManagement()->isOverlayOpen);
}

TEST_F(CloseTest, RefusedCloseOfPage7StillStopsTiltAndGravity) {
  page_frame* page = openCloudPage(7);
  ASSERT_NE(page, nullptr);
  h().step();
  engine::Device::setAccelerometerEnabled(true);
  // Both settings start away from the expected values, so the checks below cannot pass unless the
  // close changes them.
  gallery()->getPhysicsWorld()->setGravity(engine::Vec2(50.f, -100.f));
  Management::sharedManagement()->popupShown = true;
  page->callBackClose(page->closeItem);
  EXPECT_EQ(frametest::sharedPage(7), page);
  EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
  EXPECT_EQ(gallery()->getPhysicsWorld()->getGravity(), engine::Vec2(0.f, -600.f));
}

TEST_F(CloseTest, PageStepsComeBeforeThePop) {
  struct Row {
    int number;
    std::vector<std::string> before;  // calls before the pop, in order
  };
  const Row rows[] = {
      {3, {"stopAllEffects()"}},
      {8,
       {"stopBackgroundMusic(false)", "playBackgroundMusic(snd/bgm/vumbo_intro.mp3,true)",
        "setBackgroundMusicVolume(0.4)"}},
      {10, {}},
  };
  for (const Row& row : rows) {
    page_frame* page = openCloudPage(row.number);
    ASSERT_NE(page, nullptr);
    h().step();
    // Drops what opening this page and closing the previous row's page recorded, leaving only this
    // close to inspect.
    h().clearAudio();
    h().clearLog();
    page->callBackClose(page->closeItem);
    EXPECT_TRUE(h().logContains("page_" + std::to_string(row.number) + "::callBackClose"));
    const auto calls = audio();
    const auto pop = std::find(calls.begin(), calls.end(), kPop);
    ASSERT_NE(pop, calls.end()) << row.number;
    // Everything recorded ahead of the first pop. For page 10 this is empty, meaning the pop is
    // the very first call.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), pop), row.before) << row.number;
    EXPECT_EQ(frametest::sharedPage(row.number), nullptr);
  }
}

TEST_F(CloseTest, ClosingPage8LeavesTheIntroMusicPlaying) {
  page_frame* page = openCloudPage(8);
  h().step();
  page->callBackClose(page->closeItem);
  const auto calls = audio();
  const auto last =
      std::find(calls.rbegin(), calls.rend(), "playBackgroundMusic(snd/bgm/vumbo_intro.mp3,true)");
  ASSERT_NE(last, calls.rend());
  // Searching backwards from the end and stopping at the latest intro start covers just the calls
  // made after it. Getting `last` back means the 0.1 volume was not among them; an earlier 0.1,
  // from before the intro, is allowed.
  const auto volume = std::find(calls.rbegin(), last, "setBackgroundMusicVolume(0.1)");
  EXPECT_EQ(volume, last) << "the ocean volume came after the intro music";
  EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(CloseTest, RemoveLayerIgnoresPopupAndLeavesTheListsAlone) {
  frametest::FakeList* world = addList(GalleryList::Kind::world_cloud);
  frametest::FakeList* user = addList(GalleryList::Kind::user_cloud);
  world->touchEnabled = false;
  user->touchEnabled = false;

  auto* page = static_cast<page_4*>(openCloudPage(4));
  ASSERT_NE(page, nullptr);
  h().step();
  EXPECT_FALSE(page->isRemoved);
  Management::sharedManagement()->popupShown = true;
  h().clearAudio();
  h().clearLog();
  // The test's own reference keeps the page alive past its removal, so `isRemoved` and the parent
  // can still be read.
  page->retain();
  page->RemoveLayer();
  EXPECT_TRUE(page->isRemoved);
  EXPECT_EQ(page->getParent(), nullptr);
  // Given back before the lookup below, so the test's hold cannot be what keeps the page around.
  page->release();
  EXPECT_EQ(frametest::sharedPage(4), nullptr);
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
  EXPECT_TRUE(Management::sharedManagement()->popupShown);
  EXPECT_FALSE(played(kPop));
  EXPECT_FALSE(h().logContains("callBackClose"));
  EXPECT_FALSE(world->touchEnabled);
  EXPECT_FALSE(user->touchEnabled);
}

TEST_F(CloseTest, PageCanBeClosedByATapOnItsButton) {
  page_frame* page = openCloudPage(12);
  ASSERT_NE(page, nullptr);
  h().step();
  // Measured from the left and top edges with y growing upwards: at a height of 768 the tap lands
  // at (70, 713).
  const engine::Vec2 at(70.f, page->visibleSize.height - 55.f);
  h().tap(at);
  EXPECT_EQ(frametest::sharedPage(12), nullptr);
  // Runs two more frames after the close, so work left over from the closed page would surface
  // inside this test.
  h().step(2);
}

}  // namespace
