// An online save against the cloud stand-in: the thumbnail is uploaded, then its record is
// written with its 13 members in order; leaving the page while the answers are on their way
// leaves them with nothing to act on.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "cloud/CloudSettings.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "core/Management.h"
#include "core/popup_auto.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "support/DirectorHook.h"
#include "support/StandinProcess.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;

// 2026-12-27 23:59:58 UTC: its yyMMddHHmm, 2612272359, does not fit 32 bits.
constexpr int64_t kSaveTime = 1798415998;
const std::string kThumb = "tablet-7_261227_235958_s.png";

void useServer(const CloudSettings& s, const std::string& secretKey) {
  CloudSettings settings = s;
  settings.host = "127.0.0.1";
  settings.apply();
  UserService::Initialize(s.apiKey, secretKey);
  UploadService::Initialize(s.apiKey, secretKey);
  StorageService::Initialize(s.apiKey, secretKey);
}

engine::testing::HarnessOptions atSaveTime() {
  engine::testing::HarnessOptions options;
  options.clockSeconds = kSaveTime;
  return options;
}

class DrawOnlineTest : public drawtest::DrawTest {
 protected:
  DrawOnlineTest() : DrawTest(atSaveTime()) {
    cloudtest::DirectorHook::shared().attach();
    const CloudSettings& s = cloudtest::StandinProcess::shared().settings();
    useServer(s, s.secretKey);
    Management::sharedManagement()->isOnline = true;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setStringForKey("deviceID", "tablet-7");
    settings->setIntegerForKey("profile1", 3);
    settings->setIntegerForKey("profile2", 4);
    settings->setIntegerForKey("profile3", 5);
    settings->setIntegerForKey("profile4", 6);
    settings->setIntegerForKey("nation", 42);
  }

  // Frames, with a little real time for the worker thread, until `done` or 20 s.
  bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      h().step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void pumpFor(double realSeconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  }

  // Paints, pulls the tab and waits until the thumbnail is written and named.
  // `laterSeconds` after the fixed time, so each test saves under a name of its own.
  page_draw* saveADrawing(int pageIdx, int laterSeconds = 0) {
    engine::Clock::getInstance()->advance(laterSeconds);
    page_draw* page = openDrawing(pageIdx);
    page->setPosition(Vec2::ZERO);
    page->isDrawEnabled = true;
    stroke(Vec2(300.f, 200.f), Vec2(502.f, 200.f));
    h().clearLog();
    h().touchBegin(5, Vec2(959.f, 763.f));
    h().stepSeconds(1.4);
    h().touchEnd(5, Vec2(959.f, 763.f));
    pumpUntil([&] { return h().logContains("page_draw::onThumbnailSaved()"); });
    return page;
  }

  // The stored records of one file name, as their JSON texts.
  std::vector<std::string> recordsOf(const std::string& fileName) {
    bool answered = false;
    std::vector<std::string> docs;
    StorageService::getInstance()->FindDocumentByKeyValue(
        "page", "obj", "filename", fileName.c_str(), [&](void* answer) {
          answered = true;
          auto* response = static_cast<CloudStorageResponse*>(answer);
          if (!response->isSuccess) return;
          for (const CloudStorage& storage : response->storageItems) {
            for (const JSONDocument& doc : storage.jsonDocs) docs.push_back(doc.getJsonDoc());
          }
        });
    EXPECT_TRUE(pumpUntil([&] { return answered; }));
    return docs;
  }
};

TEST_F(DrawOnlineTest, TheThumbnailIsUploadedThenItsRecordIsWrittenInOrder) {
  saveADrawing(3);
  EXPECT_FALSE(h().findAll<popup_auto>().empty()) << "the wait popup stays up while uploading";
  ASSERT_TRUE(pumpUntil([&] { return h().logContains("page_draw::moveNext() pageIdx[3]"); }));
  EXPECT_TRUE(h().findAll<popup_auto>().empty());
  EXPECT_FALSE(h().logContains("page_draw::saveData()")) << "online, the record ends the save";
  // The page is gone with its scene; what it sent is in the store.

  const auto docs = recordsOf(kThumb);
  ASSERT_EQ(docs.size(), 1u);
  const std::string& doc = docs[0];
  // The address the upload answered with, which the stand-in serves the file under.
  const std::string urlKey = "\"fileurl\":\"";
  const size_t urlAt = doc.find(urlKey);
  ASSERT_NE(urlAt, std::string::npos) << doc;
  const std::string url = doc.substr(urlAt + urlKey.size(),
                                     doc.find('"', urlAt + urlKey.size()) - urlAt - urlKey.size());
  EXPECT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
  EXPECT_NE(url.find(kThumb), std::string::npos) << url;
  // Every member in the order it was added, with its type.
  const std::string members[] = {"\"userid\":\"tablet-7\"", "\"filename\":\"" + kThumb + "\"",
                                 "\"fileDate\":2612272359", "\"heart\":0",
                                 "\"profile1\":3",          "\"profile2\":4",
                                 "\"profile3\":5",          "\"profile4\":6",
                                 "\"week\":\"202652\"",     "\"pageIdx\":3",
                                 "\"nation\":42",           "\"fileurl\":\"" + url + "\"",
                                 "\"award\":\"0\""};
  size_t at = 0;
  for (const std::string& member : members) {
    const size_t found = doc.find(member, at);
    ASSERT_NE(found, std::string::npos) << member << " after " << at << " in " << doc;
    at = found + member.size();
  }
}

TEST_F(DrawOnlineTest, AFailedUploadEndsHalfASecondLaterWithoutARecord) {
  const CloudSettings& s = cloudtest::StandinProcess::shared().settings();
  useServer(s, std::string(64, '0'));  // a wrong secret: the stand-in refuses the signature
  saveADrawing(4, 1);
  ASSERT_TRUE(pumpUntil([&] { return h().logContains("page_draw::saveData()"); }));
  EXPECT_TRUE(h().findAll<popup_auto>().empty());
  h().clearLog();
  h().stepSeconds(0.45);
  EXPECT_FALSE(h().logContains("page_draw::moveList()"));
  h().stepSeconds(0.1);
  EXPECT_TRUE(h().logContains("page_draw::moveNext() pageIdx[4]"));
  useServer(s, s.secretKey);
  EXPECT_TRUE(recordsOf("tablet-7_261227_235959_s.png").empty());
}

TEST_F(DrawOnlineTest, AThumbnailThatGotItsNameIsUploadedEvenWhenTheFullPictureKeptItsOwn) {
  // A folder under the full picture's final name makes that one rename fail.
  std::filesystem::create_directories(h().writablePath() + "my/tablet-7_261228_000001.png/x");
  saveADrawing(6, 3);
  ASSERT_TRUE(pumpUntil([&] { return h().logContains("page_draw::moveNext() pageIdx[6]"); }));
  EXPECT_TRUE(h().logContains("the full picture keeps its temporary name"));
  EXPECT_FALSE(h().logContains("page_draw::saveData()")) << "the upload and record went ahead";
  EXPECT_EQ(recordsOf("tablet-7_261228_000001_s.png").size(), 1u);
}

TEST_F(DrawOnlineTest, LeavingWhileTheUploadIsUnderWayLeavesTheAnswersNothingToDo) {
  saveADrawing(5, 2);
  h().clearLog();
  engine::Director::getInstance()->replaceScene(engine::Scene::create());
  h().step();
  ASSERT_EQ(page_draw::sharedpage_draw(), nullptr);
  EXPECT_TRUE(h().findAll<popup_auto>().empty()) << "the wait popup leaves with its page";
  // Answers are handed over before the scene switch, so a quick upload can still be answered in
  // the very frame that takes the page off the stage; only then may its record go out.
  const bool answeredBeforeLeaving = h().logContains("week_of_year");
  h().clearLog();
  // Long enough for the upload's answer (and a record save, were one made) to come back.
  pumpFor(3.0);
  EXPECT_FALSE(h().logContains("page_draw::"));
  EXPECT_FALSE(h().logContains("week_of_year")) << "an answer after leaving made a record";
  EXPECT_EQ(frametest::sharedPage(5), nullptr);
  EXPECT_EQ(recordsOf("tablet-7_261228_000000_s.png").size(), answeredBeforeLeaving ? 1u : 0u);
}

}  // namespace
