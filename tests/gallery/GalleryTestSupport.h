#pragma once
// One fixture for the gallery suites: a fresh harness with the "temp/" picture cache, the shared
// app state at its defaults, and, for the online suites, a stand-in of its own (a child process
// on a free port) that the cloud client and the picture downloads are pointed at, seeded with
// pictures through the service's own interface. Helpers open a list, wait for its page, and
// read what the stand-in and the cache hold.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "gallery/GalleryListScreen.h"

namespace cloudtest {
class StandinProcess;
}

namespace gallerytest {

// One picture as a device would have uploaded it: its thumbnail and its record.
struct Picture {
  std::string filename;
  std::string userid = "other-device";
  int pageIdx = 0;
  int heart = 0;
  int nation = 7;
  std::string award = "0";
  std::string week = "201611";  // the harness clock's week, 15 March 2016
  std::int64_t fileDate = 1603151020;
  int profile1 = 2, profile2 = 3, profile3 = 4, profile4 = 5;
  int width = 300, height = 300;  // of the thumbnail
  bool upload = true;             // false: a record whose file was never stored
  bool withHeart = true;          // false: a record without its "heart" member
  std::string fileurl;            // set by the seeding (or given, for upload false)
};

class GalleryTest : public ::testing::Test {
 protected:
  explicit GalleryTest(engine::testing::HarnessOptions options = {});
  ~GalleryTest() override;

  engine::testing::Harness& h() { return *harness_; }
  // Whether the button sound played since the last clearAudio().
  bool popPlayed() const;
  // How many audio calls since the last clearAudio() are `call` ("playEffect(...)").
  int countPlayed(const std::string& call) const;
  std::string tempPath(const std::string& name) const;
  // The file names in the picture cache.
  std::set<std::string> tempFiles() const;
  // A w x h opaque picture in the cache under `name`.
  void writeCachedPicture(const std::string& name, int w = 300, int h = 300);

  // A stand-in of this test's own, the cloud services and the downloads pointed at it, and the
  // device signed in (Management::isOnline).
  void goOnline(const std::vector<std::string>& standinArguments = {});
  const cloudtest::StandinProcess& standin() const { return *standin_; }
  // Uploads the thumbnail and inserts the record through the service's interface; returns the
  // picture with its address.
  Picture seed(Picture picture);
  std::vector<Picture> seedMany(const std::string& prefix, int count,
                                const std::function<void(int, Picture&)>& vary = {});
  // A heart record of `voter` for the picture, with the picture's members.
  void seedScrap(const Picture& picture, const std::string& voter);
  // The stored documents of a collection whose member `key` equals `value`, parsed.
  std::vector<Json::Value> records(const char* collection, const char* key,
                                   const std::string& value);
  // The same documents as the service answers them, members in their stored order.
  std::vector<std::string> recordTexts(const char* collection, const char* key,
                                       const std::string& value);
  // The member names of a document text in their order.
  static std::vector<std::string> memberOrder(const std::string& json);

  // Frames (with a little real time for the worker threads) until `done`, at most `seconds`.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 20);
  void pumpFrames(int frames);

  // Runs the scene of list class L and returns the list on stage.
  template <class L>
  L* openList() {
    h().runScene(L::createScene());
    return h().template findFirst<L>();
  }
  // Steps until the list has asked for a page and shown it (or failed): it has sent a search,
  // and its chain and wait popup are gone; then a few more frames. After a tap that searches
  // again, the list is loading at once, so this waits for that page.
  bool waitForPage(GalleryListScreen* list, double seconds = 20);
  // The tiles on show, by position.
  static std::vector<int> shownTiles(const GalleryListScreen* list);
  // A tap on tile i of a list.
  void tapTile(GalleryListScreen* list, int i);

  // The list of `kind` on a new physics scene (user_cloud on an empty one), on stage.
  GalleryListScreen* openListOf(GalleryList::Kind kind);
  // Hands the list a page answer as the service would: `recordCount` matches, these documents.
  // Waits first for the list's own first search to have ended.
  void deliver(GalleryListScreen* list, const std::vector<std::string>& documents,
               double recordCount);
  // The document text of a picture's record.
  static std::string documentOf(const Picture& picture);

  // Every search the lists sent since the test began.
  std::vector<GalleryListScreen::Search> searches;

 private:
  // Inserts a document of the picture's members, in the given order, into "page"/collection.
  void insert(const char* collection, const Picture& picture,
              const std::vector<std::string>& members, const std::string& voter = "");

  std::unique_ptr<engine::testing::Harness> harness_;
  std::unique_ptr<cloudtest::StandinProcess> standin_;
};

// A PNG of w x h opaque pixels.
std::string pngBytes(int w, int h);

}  // namespace gallerytest
