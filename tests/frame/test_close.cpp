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
#include "gallery/award_cloud.h"
#include "gallery/my_cloud.h"
#include "gallery/my_scrap.h"
#include "gallery/user_cloud.h"
#include "gallery/world_cloud.h"
#include "story_1_9/page_4.h"

namespace {

using frametest::FrameTest;

constexpr const char* kPop = "playEffect(snd/sfx/pop_small.wav,false,1,0,1)";

class CloseTest : public FrameTest {
 protected:
  void openGallery() {
    // Opening and removing a page makes and runs the gallery scene.
    if (!gallery()) openCloudPage(2)->RemoveLayer();
  }
  // Each live list with a setter of its scrolling and a reader of it.
  struct Live {
    std::string name;
    std::function<void(bool)> set;
    std::function<bool()> get;
  };
  std::vector<Live> live() const {
    std::vector<Live> out;
    if (auto* l = my_cloud::sharedmy_cloud())
      out.push_back({"my_cloud", [l](bool e) { l->setTouchEnabled(e); },
                     [l] { return l->isTouchEnabled(); }});
    if (auto* l = user_cloud::shareduser_cloud())
      out.push_back({"user_cloud", [l](bool e) { l->setTouchEnabled(e); },
                     [l] { return l->isTouchEnabled(); }});
    if (auto* l = world_cloud::sharedworld_cloud())
      out.push_back({"world_cloud", [l](bool e) { l->setTouchEnabled(e); },
                     [l] { return l->isTouchEnabled(); }});
    if (auto* l = award_cloud::sharedaward_cloud())
      out.push_back({"award_cloud", [l](bool e) { l->setTouchEnabled(e); },
                     [l] { return l->isTouchEnabled(); }});
    if (auto* l = my_scrap::sharedmy_scrap())
      out.push_back({"my_scrap", [l](bool e) { l->setTouchEnabled(e); },
                     [l] { return l->isTouchEnabled(); }});
    return out;
  }
  std::vector<std::string> scrolling() const {
    std::vector<std::string> out;
    for (const Live& l : live()) {
      if (l.get()) out.push_back(l.name);
    }
    return out;
  }
};

struct ListRow {
  std::vector<std::string> live;
  std::vector<std::string> resetAfterClose;
};

class CloseListOrderTest : public CloseTest, public ::testing::WithParamInterface<ListRow> {};

TEST_P(CloseListOrderTest, CloseGivesTheLiveListsTheirScrollingBack) {
  const ListRow& row = GetParam();
  openGallery();
  for (const std::string& name : row.live) {
    engine::Layer* list = nullptr;
    if (name == "my_cloud") list = my_cloud::create();
    if (name == "user_cloud") list = user_cloud::create();
    if (name == "world_cloud") list = world_cloud::create();
    if (name == "award_cloud") list = award_cloud::create();
    if (name == "my_scrap") list = my_scrap::create();
    gallery()->addChild(list);
  }
  for (const Live& l : live()) l.set(false);
  page_frame* page = openCloudPage(5);
  ASSERT_NE(page, nullptr);
  h().step();
  page->callBackClose(page->closeItem);
  EXPECT_EQ(frametest::sharedPage(5), nullptr);
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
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
  Management::sharedManagement()->popupShown = true;
  h().clearAudio();
  page->callBackClose(page->closeItem);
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
    h().clearAudio();
    h().clearLog();
    page->callBackClose(page->closeItem);
    EXPECT_TRUE(h().logContains("page_" + std::to_string(row.number) + "::callBackClose"));
    const auto calls = audio();
    const auto pop = std::find(calls.begin(), calls.end(), kPop);
    ASSERT_NE(pop, calls.end()) << row.number;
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
  const auto volume = std::find(calls.rbegin(), last, "setBackgroundMusicVolume(0.1)");
  EXPECT_EQ(volume, last) << "the ocean volume came after the intro music";
  EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(CloseTest, RemoveLayerIgnoresPopupAndLeavesTheListsAlone) {
  openGallery();
  world_cloud* world = world_cloud::create();
  user_cloud* user = user_cloud::create();
  gallery()->addChild(world);
  gallery()->addChild(user);
  world->setTouchEnabled(false);
  user->setTouchEnabled(false);

  auto* page = static_cast<page_4*>(openCloudPage(4));
  ASSERT_NE(page, nullptr);
  h().step();
  EXPECT_FALSE(page->isRemoved);
  Management::sharedManagement()->popupShown = true;
  h().clearAudio();
  h().clearLog();
  page->retain();
  page->RemoveLayer();
  EXPECT_TRUE(page->isRemoved);
  EXPECT_EQ(page->getParent(), nullptr);
  page->release();
  EXPECT_EQ(frametest::sharedPage(4), nullptr);
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
  EXPECT_TRUE(Management::sharedManagement()->popupShown);
  EXPECT_FALSE(played(kPop));
  EXPECT_FALSE(h().logContains("callBackClose"));
  EXPECT_FALSE(world->isTouchEnabled());
  EXPECT_FALSE(user->isTouchEnabled());
}

TEST_F(CloseTest, PageCanBeClosedByATapOnItsButton) {
  page_frame* page = openCloudPage(12);
  ASSERT_NE(page, nullptr);
  h().step();
  const engine::Vec2 at(70.f, page->visibleSize.height - 55.f);
  h().tap(at);
  EXPECT_EQ(frametest::sharedPage(12), nullptr);
  h().step(2);
}

}  // namespace
