// The whole road of the app, driven from its start hook against the cloud stand-in on the
// engine's fixed clock with synthetic touches. A first launch goes logo, title, avatar editor,
// my planet, home, page list, pre-page, a drawing past 200 stamps, the save tab and the story
// page of the chosen item; a second launch goes from the title straight to the home screen and
// brings the new avatar and drawing count to the device's my-planet record, then goes on through
// the galleries: the drawing opened from all pictures takes no heart from its own device, and
// from the own pictures it is deleted, record and file.

#include <gtest/gtest.h>

#include <json/json.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "app/StartHook.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/StorageService.h"
#include "core/JavaBridge.h"
#include "core/Management.h"
#include "core/ScrollMenu.h"
#include "core/logo.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/testing/Harness.h"
#include "engine/widgets/ScrollView.h"
#include "frame/page_draw.h"
#include "frame/page_list.h"
#include "frame/page_main.h"
#include "frame/page_ui_cloud.h"
#include "gallery/PictureDownloader.h"
#include "gallery/my_cloud.h"
#include "gallery/world_cloud.h"
#include "screens/index_page.h"
#include "screens/intro.h"
#include "screens/myPlanet.h"
#include "screens/profile.h"
#include "story_10_19/page_19.h"
#include "support/DirectorHook.h"
#include "support/StandinProcess.h"

namespace {

using engine::Vec2;

engine::testing::HarnessOptions launchOptions() {
  engine::testing::HarnessOptions options;
  options.createView = false;  // the app's launch makes its own view, as on a device
  return options;
}

class RoadTest : public ::testing::Test {
 protected:
  RoadTest() : harness_(launchOptions()) {
    // The stand-in's own settings file, as the run command hands it to the app.
    Management::setCloudConfigPath(cloudtest::StandinProcess::shared().dataFolder() +
                                   "/cloud.json");
    writable_ = harness_.writablePath();
    std::ofstream(writable_ + "device-uuid") << "road-device-" << ::getpid();
  }
  ~RoadTest() override {
    cloudtest::DirectorHook::shared().beforeSteps = nullptr;
    Management::setCloudConfigPath("");
    Management::sharedManagement()->resetForTest();
  }

  // One launch of the app in this process, with the writable folder of the earlier ones.
  void launch() {
    Management::sharedManagement()->resetForTest();
    JavaBridge::setActivityClassName("vumbo/desktop/AppActivity");
    JavaBridge::setActivityStoragePath(writable_);
    vumboStartHook(nullptr);
    ASSERT_NE(engine::Application::getInstance(), nullptr);
    ASSERT_TRUE(engine::Application::getInstance()->launch());
    cloudtest::DirectorHook::shared().attach();
    seen_.clear();
  }
  // The app ends; the next launch finds only what it stored and wrote.
  void relaunch() {
    engine::Director::reset();
    engine::resetPlatformState();
    engine::FileUtils::getInstance()->setWritablePath(writable_);
    engine::FileUtils::getInstance()->setSearchPaths(
        {engine::testing::Harness::defaultResourceDir()});
    engine::Device::setLanguageCode("en");
    engine::Clock::getInstance()->setUtcOffset(0);
    engine::Clock::getInstance()->setFixedTimeMs(clockMs_);
    launch();
  }

  // Frames until `done`; the wall clock moves with them, and the stand-in answers in real time.
  bool stepUntil(const std::function<bool()>& done, double realSeconds = 40) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      step(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      clockMs_ += 17;
      engine::Clock::getInstance()->setFixedTimeMs(clockMs_);
      engine::Director::getInstance()->mainLoop();
      noteScreen();
    }
  }
  void stepSeconds(double seconds) { step(static_cast<int>(seconds * 60 + 0.5)); }

  // The screen classes the road has passed, in order, each once.
  void noteScreen() {
    const char* screen = nullptr;
    if (harness_.findFirst<logo>()) screen = "logo";
    if (harness_.findFirst<intro>()) screen = "intro";
    if (harness_.findFirst<profile>()) screen = "profile";
    if (harness_.findFirst<myPlanet>()) screen = "myPlanet";
    if (harness_.findFirst<index_page>()) screen = "index_page";
    if (harness_.findFirst<page_list>()) screen = "page_list";
    if (harness_.findFirst<page_main>()) screen = "page_main";
    if (harness_.findFirst<page_19>()) screen = "page_19";
    if (harness_.findFirst<world_cloud>()) screen = "world_cloud";
    if (harness_.findFirst<my_cloud>()) screen = "my_cloud";
    if (screen && (seen_.empty() || seen_.back() != screen)) seen_.push_back(screen);
  }
  template <typename Screen>
  bool reach() {
    return stepUntil([&] { return harness_.findFirst<Screen>() != nullptr; });
  }
  // A tap on the button that shows `picture`.
  void tapButton(const std::string& picture) {
    engine::Node* sprite = harness_.findByPicture(picture);
    ASSERT_NE(sprite, nullptr) << picture;
    engine::Node* item = sprite->getParent();
    tapAt(item->getParent()->convertToWorldSpace(item->getPosition()));
  }
  void tapAt(const Vec2& at) {
    harness_.touchBegin(0, at);
    step(1);
    harness_.touchEnd(0, at);
    step(1);
  }

  // The documents of a collection whose member `key` is `value`, parsed.
  std::vector<Json::Value> records(const char* collection, const char* key,
                                   const std::string& value) {
    std::vector<Json::Value> out;
    bool answered = false;
    StorageService::getInstance()->FindDocumentByKeyValue(
        "page", collection, key, value.c_str(), [&](void* answer) {
          answered = true;
          auto* response = static_cast<CloudStorageResponse*>(answer);
          if (!response->isSuccess) return;
          for (const CloudStorage& storage : response->storageItems) {
            for (const JSONDocument& doc : storage.jsonDocs) {
              Json::Value parsed;
              std::istringstream(doc.getJsonDoc()) >> parsed;
              out.push_back(parsed);
            }
          }
        });
    EXPECT_TRUE(stepUntil([&] { return answered; }));
    return out;
  }

  engine::testing::Harness harness_;
  std::string writable_;
  int64_t clockMs_ = int64_t{1458037230} * 1000;
  std::vector<std::string> seen_;
};

TEST_F(RoadTest, FromTheFirstLaunchToAStoryPageThenStraightHomeAndThroughTheGalleries) {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  launch();
  ASSERT_NE(harness_.findFirst<logo>(), nullptr);
  EXPECT_EQ(settings->getIntegerForKey("setprofile"), 0) << "the first-run defaults";

  // The title signs the new device in and, with no avatar saved yet, opens the avatar editor.
  ASSERT_TRUE(reach<intro>());
  ASSERT_TRUE(reach<profile>());
  EXPECT_TRUE(Management::sharedManagement()->isOnline);
  EXPECT_TRUE(settings->getBoolForKey("login"));
  const std::string device = settings->getStringForKey("deviceID");
  EXPECT_EQ(device, "road-device-" + std::to_string(::getpid()));
  stepSeconds(1.2);

  // A tap on the face band, then the save.
  profile* editor = profile::sharedprofile();
  const int face = editor->faceNumber;
  tapAt({512.f, 560.f});
  EXPECT_EQ(editor->faceNumber, face % 11 + 1);
  const std::vector<int> avatar{editor->eyeNumber, editor->noseNumber, editor->mouthNumber,
                                editor->faceNumber};
  tapButton("img/profile/btn_check.png");
  ASSERT_TRUE(reach<myPlanet>());
  EXPECT_EQ(settings->getIntegerForKey("setprofile"), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(settings->getIntegerForKey("profile" + std::to_string(i + 1)), avatar[i]);
  }
  stepSeconds(1.2);

  // Home, the page list, and the top-right item: story page 19.
  tapButton("img/btn/list_btn_home.png");
  ASSERT_TRUE(reach<index_page>());
  stepSeconds(1.2);
  tapButton("img/index/btn_draw.png");
  ASSERT_TRUE(reach<page_list>());
  stepSeconds(1.2);
  tapAt({1024.f / 2 + 245.f, 3230.f + 768.f - 3470.f});
  ASSERT_TRUE(reach<page_main>());
  EXPECT_EQ(Management::sharedManagement()->pageIdx, 19);
  EXPECT_EQ(Management::sharedManagement()->openMode, 0);
  EXPECT_EQ(settings->getIntegerForKey("tryCnt"), 1);

  // The start button drops the canvas in; one long stroke passes 200 stamps.
  stepSeconds(1.0 + 1.7);
  tapButton("img/btn/btn_godraw.png");
  stepSeconds(0.7);
  page_draw* canvas = page_draw::sharedpage_draw();
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(canvas->isDrawEnabled);
  harness_.touchBegin(1, {300.f, 200.f});
  step(1);
  harness_.touchMove(1, {420.f, 260.f});
  step(1);
  harness_.touchMove(1, {560.f, 200.f});
  step(1);
  harness_.touchEnd(1, {560.f, 200.f});
  step(1);
  EXPECT_GT(canvas->stampCount, page_draw::kStampsBeforeSave);

  // Holding the save tab through its slide saves, uploads and moves on to the story page.
  const Vec2 grip(1024.f / 2 + 447.f, 763.f);
  harness_.touchBegin(5, grip);
  ASSERT_TRUE(stepUntil([&] { return settings->getIntegerForKey("draw") == 1; }));
  harness_.touchEnd(5, grip);
  step(1);
  ASSERT_TRUE(reach<page_19>());
  const std::string thumbnail = Management::sharedManagement()->albumFileName;
  EXPECT_EQ(thumbnail.rfind(device + "_", 0), 0u) << thumbnail;
  EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable_ + "my/" + thumbnail));
  EXPECT_EQ(seen_, (std::vector<std::string>{"logo", "intro", "profile", "myPlanet", "index_page",
                                             "page_list", "page_main", "page_19"}));

  // The uploaded picture's record names this device, its page and the saved avatar.
  const std::vector<Json::Value> pictures = records("obj", "filename", thumbnail);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]["userid"].asString(), device);
  EXPECT_EQ(pictures[0]["pageIdx"].asInt(), 19);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pictures[0]["profile" + std::to_string(i + 1)].asInt(), avatar[i]);
  }
  const int lastupdate = settings->getIntegerForKey("lastupdate");

  // The second launch: the title goes straight home, and the newer local values reach the
  // device's my-planet record.
  relaunch();
  ASSERT_TRUE(reach<index_page>());
  EXPECT_EQ(seen_, (std::vector<std::string>{"logo", "intro", "index_page"}));
  EXPECT_TRUE(Management::sharedManagement()->isOnline);
  settings = engine::UserDefault::getInstance();
  EXPECT_EQ(settings->getIntegerForKey("setprofile"), 1);
  EXPECT_EQ(settings->getIntegerForKey("draw"), 1);
  EXPECT_EQ(settings->getIntegerForKey("tryCnt"), 1);
  EXPECT_GE(settings->getIntegerForKey("lastupdate"), lastupdate);
  const std::vector<Json::Value> planets = records("myplanet", "userid", device);
  ASSERT_EQ(planets.size(), 1u);
  EXPECT_EQ(planets[0]["draw"].asInt(), 1);
  EXPECT_EQ(planets[0]["lastupdate"].asInt(), settings->getIntegerForKey("lastupdate"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(planets[0]["profile" + std::to_string(i + 1)].asInt(), avatar[i]);
  }
  stepSeconds(1.2);

  // All pictures, from the home screen's share button: the drawing opens as its story page.
  tapButton("img/index/btn_share.png");
  ASSERT_TRUE(reach<world_cloud>());
  world_cloud* world = world_cloud::sharedworld_cloud();
  ASSERT_TRUE(stepUntil([&] { return world->listReady && world->loadState == 0; }));
  stepSeconds(0.2);
  ASSERT_FALSE(world->array_filename.empty());
  ASSERT_EQ(world->array_filename[0], thumbnail) << "the newest picture is the drawing";
  ASSERT_TRUE(world->tileButton[0]->isVisible());
  EXPECT_FALSE(world->tileError[0]);
  tapAt(world->listContainer->convertToWorldSpace(world->tileButton[0]->getPosition()));
  stepSeconds(0.6);
  page_ui_cloud* overlay = page_ui_cloud::sharedpage_ui_cloud();
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(page_19::sharedpage_19(), nullptr);
  EXPECT_EQ(Management::sharedManagement()->openMode, 2);
  // No heart for an own picture: nothing is sent, nothing counted.
  harness_.clearLog();
  tapButton("img/btn/heart_b.png");
  EXPECT_TRUE(harness_.logContains("my pic"));
  EXPECT_FALSE(overlay->alreadyGive);
  EXPECT_EQ(settings->getIntegerForKey("point"), 0);
  EXPECT_TRUE(records("scrap", "voteid", device).empty());
  // The page's close button gives the list back.
  tapAt({70.f, 768.f - 55.f});
  EXPECT_EQ(page_19::sharedpage_19(), nullptr);
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
  EXPECT_TRUE(world->listScrollView->isTouchEnabled());

  // The own pictures, from the page list: the drawing with the trash button, which deletes it.
  tapButton("img/btn/list_btn_home.png");
  ASSERT_TRUE(reach<index_page>());
  stepSeconds(1.2);
  tapButton("img/index/btn_draw.png");
  ASSERT_TRUE(reach<page_list>());
  stepSeconds(1.2);
  tapButton("img/btn/btn_mypage.png");
  ASSERT_TRUE(reach<my_cloud>());
  my_cloud* own = my_cloud::sharedmy_cloud();
  ASSERT_TRUE(stepUntil([&] {
    return own->listScrollView && own->loadState == 0 && !own->array_filename.empty() &&
           own->waitPopup == nullptr;
  }));
  ASSERT_EQ(own->array_filename, std::vector<std::string>{thumbnail});
  tapAt(own->listContainer->convertToWorldSpace(own->tileButton[0]->getPosition()));
  stepSeconds(0.6);
  overlay = page_ui_cloud::sharedpage_ui_cloud();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->heartButton, nullptr) << "an own picture has no heart button";
  ASSERT_NE(overlay->trashButton, nullptr);
  tapButton("img/btn/btn_trash.png");
  tapButton("img/popup/btn_yes.png");
  ASSERT_TRUE(stepUntil([&] { return !own->tileButton[0]->isVisible(); }));
  EXPECT_TRUE(records("obj", "filename", thumbnail).empty());
  auto probe = PictureDownloader::shared().fetch(pictures[0]["fileurl"].asString(),
                                                 writable_ + "temp/probe.png");
  ASSERT_TRUE(stepUntil([&] { return probe->isDone(); }));
  EXPECT_FALSE(probe->succeeded()) << "the uploaded file went too";
  EXPECT_EQ(own->totalRecord, 0);
  EXPECT_NE(page_19::sharedpage_19(), nullptr) << "the page stays open after the delete";
}

}  // namespace
