#include "GalleryTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cloud/CloudObject.h"
#include "cloud/CloudSettings.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/FileType.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "core/Management.h"
#include "core/PopupFrame.h"
#include "core/ScreenRoute.h"
#include "core/ScrollMenu.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItem.h"
#include "engine/textures/Image.h"
#include "gallery/PictureDownloader.h"
#include "gallery/award_cloud.h"
#include "gallery/my_cloud.h"
#include "gallery/my_scrap.h"
#include "gallery/user_cloud.h"
#include "gallery/world_cloud.h"
#include "support/DirectorHook.h"
#include "support/StandinProcess.h"

namespace gallerytest {

// The picture takes a detour through a file because the image is saved by path. Every pixel
// becomes 255, 120, 255, 255.
std::string pngBytes(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = 120;  // a colour, not white
  engine::Image image;
  image.initWithRawData(rgba.data(), w, h, true);
  // The process id keeps test programs that run side by side from writing over each other's file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vumbo-gallery-png-" + std::to_string(::getpid()) + ".png"))
                               .string();
  image.saveToFile(path);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

// The harness is built before the body runs, since the lines below already use its writable folder
// and its user defaults. State left by an earlier test is reset before anything is set up.
GalleryTest::GalleryTest(engine::testing::HarnessOptions options)
    : harness_(std::make_unique<engine::testing::Harness>(options)) {
  Management::sharedManagement()->resetForTest();
  cloudtest::DirectorHook::shared().attach();
  // tempFiles walks this folder and would throw if it were missing, and writeCachedPicture does
  // not create it.
  std::filesystem::create_directories(h().writablePath() + "temp");
  engine::UserDefault::getInstance()->setStringForKey("deviceID", "this-device");
  // The home screen and the page list lie above the gallery: a named layer stands for home.
  ScreenRoute::install(ScreenRoute::Target::index_page, [] {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* home = engine::Layer::create();
    home->setName("home");
    scene->addChild(home);
    return scene;
  });
  // The observer holds a pointer to this fixture, so it must be removed before the fixture dies.
  GalleryListScreen::searchObserver() = [this](const GalleryListScreen::Search& s) {
    searches.push_back(s);
  };
}

// The order matters. Popups are dismissed while the harness still lives, then the harness goes,
// and only then are the observer and the routes removed, so that screens being torn down still
// find them. Applying default settings at the end undoes what goOnline set.
GalleryTest::~GalleryTest() {
  for (PopupFrame* popup : harness_->findAll<PopupFrame>()) popup->dismiss();
  harness_.reset();
  GalleryListScreen::searchObserver() = nullptr;
  ScreenRoute::uninstallAll();
  Management::sharedManagement()->resetForTest();
  engine::Device::resetAll();
  CloudSettings{}.apply();
}

bool GalleryTest::popPlayed() const {
  return countPlayed("playEffect(snd/sfx/pop_small.wav,false,1,0,1)") > 0;
}

// The whole text of a call is compared, arguments included, so the same sound played with another
// volume or loop flag does not count.
int GalleryTest::countPlayed(const std::string& call) const {
  int n = 0;
  for (const auto& c : harness_->audioCalls()) n += c.text() == call ? 1 : 0;
  return n;
}

std::string GalleryTest::tempPath(const std::string& name) const {
  return harness_->writablePath() + "temp/" + name;
}

// Gives bare names in sorted order, so a comparison does not depend on the order in which the
// folder is read.
std::set<std::string> GalleryTest::tempFiles() const {
  std::set<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(harness_->writablePath() + "temp")) {
    out.insert(entry.path().filename().string());
  }
  return out;
}

// An existing file of that name is replaced.
void GalleryTest::writeCachedPicture(const std::string& name, int w, int hgt) {
  std::ofstream(tempPath(name), std::ios::binary) << pngBytes(w, hgt);
}

void GalleryTest::goOnline(const std::vector<std::string>& standinArguments) {
  standin_ = std::make_unique<cloudtest::StandinProcess>(VUMBO_STANDIN_PATH, standinArguments);
  CloudSettings settings = standin_->settings();
  settings.host = "127.0.0.1";
  settings.apply();
  UserService::Initialize(settings.apiKey, settings.secretKey);
  UploadService::Initialize(settings.apiKey, settings.secretKey);
  StorageService::Initialize(settings.apiKey, settings.secretKey);
  Management::sharedManagement()->isOnline = true;
}

// The condition is tested before the first frame, so one that already holds costs no frame. The
// limit is real time, not harness time, because the answers come from another process. It is
// looked at only while the condition is false, so success on the last frame still counts. The
// short sleep leaves other threads time to work.
bool GalleryTest::pumpUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    h().step();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

// Runs a fixed number of frames with the same pause, for effects that have no condition to wait
// for.
void GalleryTest::pumpFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    h().step();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

// Works on its own copy, so callers need the returned picture to learn the file address. The
// upload comes before the insert because the record stores that address. With upload off, the
// record keeps whatever address the picture already had.
Picture GalleryTest::seed(Picture picture) {
  if (picture.upload) {
    const std::string file = h().writablePath() + "upload.png";
    std::ofstream(file, std::ios::binary) << pngBytes(picture.width, picture.height);
    bool answered = false;
    UploadService::getInstance()->UploadFile(
        picture.filename.c_str(), file.c_str(), FileType::IMAGE, "file", [&](void* answer) {
          answered = true;
          auto* response = static_cast<CloudUploadResponse*>(answer);
          if (response->isSuccess && !response->uploadItems.empty()) {
            picture.fileurl = response->uploadItems.front().url;
          }
        });
    // The callback writes into locals of this function, so the function has to wait here for the
    // answer.
    EXPECT_TRUE(pumpUntil([&] { return answered; }));
    EXPECT_FALSE(picture.fileurl.empty()) << picture.filename;
  }
  insert("obj", picture,
         {"userid", "filename", "fileDate", "heart", "profile1", "profile2", "profile3", "profile4",
          "week", "pageIdx", "nation", "fileurl", "award"});
  return picture;
}

// With prefix "a" and count 3 this stores a0_s.png, a1_s.png and a2_s.png with hearts 0, 1 and 2.
// The vary function runs after these defaults and may override them. Each record is stored before
// the next is sent, so they go in by index.
std::vector<Picture> GalleryTest::seedMany(const std::string& prefix, int count,
                                           const std::function<void(int, Picture&)>& vary) {
  std::vector<Picture> out;
  for (int i = 0; i < count; ++i) {
    Picture p;
    p.filename = prefix + std::to_string(i) + "_s.png";
    p.heart = i;
    if (vary) vary(i, p);
    out.push_back(seed(p));
  }
  return out;
}

// The owner stays in userid and the voter goes into voteid. The members are listed in another
// order than in seed, and that order is kept in the record.
void GalleryTest::seedScrap(const Picture& p, const std::string& voter) {
  insert("scrap", p,
         {"filename", "userid", "pageIdx", "fileDate", "voteid", "profile1", "profile2", "profile3",
          "profile4", "week", "award", "heart", "nation", "fileurl"},
         voter);
}

void GalleryTest::insert(const char* collection, const Picture& p,
                         const std::vector<std::string>& members, const std::string& voter) {
  CloudObject record;
  // The outer loop follows the caller's list, so the list and not the order of the tests below
  // decides the order of the members. A name that matches none of them is skipped without notice.
  for (const std::string& m : members) {
    if (m == "userid") record.setObject("userid", p.userid);
    if (m == "filename") record.setObject("filename", p.filename);
    if (m == "fileurl") record.setObject("fileurl", p.fileurl);
    if (m == "week") record.setObject("week", p.week);
    if (m == "award") record.setObject("award", p.award);
    if (m == "voteid") record.setObject("voteid", voter);
    if (m == "fileDate") record.setObject("fileDate", p.fileDate);
    // A picture without withHeart gives a record that lacks the member altogether, which is
    // different from a heart of zero.
    if (m == "heart" && p.withHeart) record.setObject("heart", p.heart);
    if (m == "pageIdx") record.setObject("pageIdx", p.pageIdx);
    if (m == "nation") record.setObject("nation", p.nation);
    if (m == "profile1") record.setObject("profile1", p.profile1);
    if (m == "profile2") record.setObject("profile2", p.profile2);
    if (m == "profile3") record.setObject("profile3", p.profile3);
    if (m == "profile4") record.setObject("profile4", p.profile4);
  }
  bool stored = false;
  StorageService::getInstance()->InsertJsonDocument("page", collection, &record, [&](void* answer) {
    stored = true;
    EXPECT_TRUE(static_cast<CloudStorageResponse*>(answer)->isSuccess);
  });
  // The record is a local passed by address, so it must stay alive while the request is under way.
  EXPECT_TRUE(pumpUntil([&] { return stored; }));
}

// Parsing sorts the members by name, so use recordTexts with memberOrder when their order matters.
std::vector<Json::Value> GalleryTest::records(const char* collection, const char* key,
                                              const std::string& value) {
  std::vector<Json::Value> out;
  for (const std::string& text : recordTexts(collection, key, value)) {
    Json::Value parsed;
    std::istringstream(text) >> parsed;
    out.push_back(parsed);
  }
  return out;
}

// For {"a":1,"b":"x"} the result is a, b. A quote counts only directly after a brace or comma and
// only if a colon follows its closing quote, so text values are passed over. White space after a
// comma would hide a member.
std::vector<std::string> GalleryTest::memberOrder(const std::string& json) {
  // Our documents are flat: every member name follows "{" or ",".
  std::vector<std::string> out;
  for (std::size_t at = 0; at < json.size(); ++at) {
    if ((json[at] != '{' && json[at] != ',') || at + 1 >= json.size() || json[at + 1] != '"') {
      continue;
    }
    const std::size_t end = json.find('"', at + 2);
    if (end == std::string::npos || end + 1 >= json.size() || json[end + 1] != ':') continue;
    out.push_back(json.substr(at + 2, end - at - 2));
  }
  return out;
}

std::vector<std::string> GalleryTest::recordTexts(const char* collection, const char* key,
                                                  const std::string& value) {
  std::vector<std::string> out;
  bool answered = false;
  StorageService::getInstance()->FindDocumentByKeyValue(
      "page", collection, key, value.c_str(), [&](void* answer) {
        answered = true;
        auto* response = static_cast<CloudStorageResponse*>(answer);
        // A failed search leaves the result empty, just like a search that finds nothing. The flag
        // is already set by then, so the wait ends either way.
        if (!response->isSuccess) return;
        for (const CloudStorage& storage : response->storageItems) {
          for (const JSONDocument& doc : storage.jsonDocs) out.push_back(doc.getJsonDoc());
        }
      });
  EXPECT_TRUE(pumpUntil([&] { return answered; }));
  return out;
}

GalleryListScreen* GalleryTest::openListOf(GalleryList::Kind kind) {
  using Kind = GalleryList::Kind;
  switch (kind) {
    case Kind::world_cloud:
      return openList<world_cloud>();
    case Kind::award_cloud:
      return openList<award_cloud>();
    case Kind::my_scrap:
      return openList<my_scrap>();
    case Kind::my_cloud:
      return openList<my_cloud>();
    // This list is created and put into a physics scene by hand, where the other kinds go through
    // openList. The scene holds the list, so the returned pointer is good only while the scene
    // lives.
    case Kind::user_cloud: {
      engine::Scene* scene = engine::PhysicsScene::create();
      user_cloud* list = user_cloud::create();
      scene->addChild(list);
      h().runScene(scene);
      return list;
    }
  }
  return nullptr;
}

// Waits until the list has sent its own search and settled, so that a real answer cannot arrive
// after the handmade one. The record count is separate from the number of documents, so a test can
// claim 50 records while handing over 10.
void GalleryTest::deliver(GalleryListScreen* list, const std::vector<std::string>& documents,
                          double recordCount) {
  EXPECT_TRUE(pumpUntil([&] {
    return std::any_of(searches.begin(), searches.end(),
                       [&](const GalleryListScreen::Search& s) {
                         return s.listId == list->instanceId();
                       }) &&
           list->loadState == 0;
  }));
  // Puts the list back into the state of a running request, so that it takes the answer as one it
  // was waiting for.
  list->loadState = 1;
  CloudStorageResponse answer(nullptr);
  answer.isSuccess = true;
  answer.code = 200;
  CloudStorage item;
  item.recordCount = recordCount;
  for (const std::string& text : documents) {
    JSONDocument doc;
    doc.setJsonDoc(text);
    item.jsonDocs.push_back(doc);
  }
  // The item is copied here, so its documents must be complete before this line.
  answer.storageItems.push_back(item);
  list->onStorageRequestCompleted(&answer);
}

// Makes the text of one record for deliver. Members come out sorted by name, and heart is written
// even when withHeart is off, so this text differs from what insert stores. The empty indentation
// keeps it on one line.
std::string GalleryTest::documentOf(const Picture& p) {
  Json::Value doc;
  doc["userid"] = p.userid;
  doc["filename"] = p.filename;
  doc["fileDate"] = Json::Int64(p.fileDate);
  doc["heart"] = p.heart;
  doc["profile1"] = p.profile1;
  doc["profile2"] = p.profile2;
  doc["profile3"] = p.profile3;
  doc["profile4"] = p.profile4;
  doc["week"] = p.week;
  doc["pageIdx"] = p.pageIdx;
  doc["nation"] = p.nation;
  doc["fileurl"] = p.fileurl;
  doc["award"] = p.award;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, doc);
}

// An idle load state alone proves nothing, since it may also hold before the first search; hence
// the check that this list has asked. Once it has, that check stays true, so for later pages only
// the load state and the wait popup decide.
bool GalleryTest::waitForPage(GalleryListScreen* list, double seconds) {
  auto asked = [&] {
    return std::any_of(searches.begin(), searches.end(), [&](const GalleryListScreen::Search& s) {
      return s.listId == list->instanceId();
    });
  };
  const bool done = pumpUntil(
      [&] { return asked() && list->loadState == 0 && list->waitPopup == nullptr; }, seconds);
  // A few more frames let the list finish its work after loading. They do not change the result,
  // which was fixed before them.
  pumpFrames(6);
  return done;
}

// Lists the indices in rising order, leaving out both empty slots and hidden buttons.
std::vector<int> GalleryTest::shownTiles(const GalleryListScreen* list) {
  std::vector<int> out;
  for (int i = 0; i < GalleryListScreen::kTiles; ++i) {
    if (list->tileButton[i] && list->tileButton[i]->isVisible()) out.push_back(i);
  }
  return out;
}

void GalleryTest::tapTile(GalleryListScreen* list, int i) {
  ScrollMenu* menu = list->tileButton[i];
  ASSERT_NE(menu, nullptr);
  // The button's position is relative to its parent, which may have moved, so it is turned into
  // world coordinates before the tap.
  const engine::Vec2 at = menu->getParent()->convertToWorldSpace(menu->getPosition());
  h().tap(at);
}

}  // namespace gallerytest
