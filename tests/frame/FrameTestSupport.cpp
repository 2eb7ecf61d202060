/*
 * Builds the state a page test runs in, opens pages there and turns what they show and play into
 * values a test can compare. Page numbers go through one table of type-erased factories, so the
 * fixture handles different page classes as plain page_frame pointers. The constructor resets the
 * Management singleton and fixes the random seeds, the helpers then write to that same singleton,
 * and the destructor undoes both. The cloud helpers share gallery_, which the first
 * openCloudPage() makes and leaveScene() forgets. The audio helpers compare recorded calls as
 * text, and the time helpers count 60 frames to the second.
 */
#include "FrameTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include "LayoutCheck.h"
#include "core/Management.h"
#include "core/PopupFrame.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_10_19/page_10.h"
#include "story_10_19/page_11.h"
#include "story_10_19/page_12.h"
#include "story_10_19/page_13.h"
#include "story_10_19/page_14.h"
#include "story_10_19/page_15.h"
#include "story_10_19/page_16.h"
#include "story_10_19/page_17.h"
#include "story_10_19/page_18.h"
#include "story_10_19/page_19.h"
#include "story_1_9/UniformDraw.h"
#include "story_1_9/page_1.h"
#include "story_1_9/page_2.h"
#include "story_1_9/page_3.h"
#include "story_1_9/page_4.h"
#include "story_1_9/page_5.h"
#include "story_1_9/page_6.h"
#include "story_1_9/page_7.h"
#include "story_1_9/page_8.h"
#include "story_1_9/page_9.h"

namespace frametest {

namespace {

struct PageClass {
  std::function<engine::Scene*()> createScene;
  std::function<page_frame*()> create;
  std::function<page_frame*()> shared;
};

// The accessor's name differs from class to class (sharedpage_1, sharedpage_2), so it cannot be
// reached through T alone and comes in as a function pointer; the two factories have the same name
// in each class.
template <class T>
PageClass classOf(T* (*shared)()) {
  return {[] { return T::createScene(); }, [] { return T::create(); },
          [shared] { return shared(); }};
}

const std::vector<PageClass>& pageClasses() {
  // The empty first entry makes the index equal the page number. Number 0 therefore finds empty
  // functions, whose call throws std::bad_function_call, while a negative number or 20 makes at()
  // throw std::out_of_range.
  static const std::vector<PageClass> classes = {
      {},
      classOf<page_1>(&page_1::sharedpage_1),
      classOf<page_2>(&page_2::sharedpage_2),
      classOf<page_3>(&page_3::sharedpage_3),
      classOf<page_4>(&page_4::sharedpage_4),
      classOf<page_5>(&page_5::sharedpage_5),
      classOf<page_6>(&page_6::sharedpage_6),
      classOf<page_7>(&page_7::sharedpage_7),
      classOf<page_8>(&page_8::sharedpage_8),
      classOf<page_9>(&page_9::sharedpage_9),
      classOf<page_10>(&page_10::sharedpage_10),
      classOf<page_11>(&page_11::sharedpage_11),
      classOf<page_12>(&page_12::sharedpage_12),
      classOf<page_13>(&page_13::sharedpage_13),
      classOf<page_14>(&page_14::sharedpage_14),
      classOf<page_15>(&page_15::sharedpage_15),
      classOf<page_16>(&page_16::sharedpage_16),
      classOf<page_17>(&page_17::sharedpage_17),
      classOf<page_18>(&page_18::sharedpage_18),
      classOf<page_19>(&page_19::sharedpage_19),
  };
  return classes;
}

}  // namespace

engine::Scene* createSceneFor(int number) {
  return pageClasses().at(number).createScene();
}
page_frame* createPage(int number) {
  return pageClasses().at(number).create();
}
page_frame* sharedPage(int number) {
  return pageClasses().at(number).shared();
}

FrameTest::FrameTest(engine::testing::HarnessOptions options)
    : harness_(std::make_unique<engine::testing::Harness>(options)) {
  Management::sharedManagement()->resetForTest();
  // The page content's range draws seed from the system's random source; a test gets the same
  // run of seeds every time, from the harness seed, so its outcomes repeat.
  auto seeds = std::make_shared<std::mt19937>(options.seed);
  // The lambda owns the generator through a shared_ptr: it outlives this constructor, and copies
  // of the std::function go on drawing from one sequence instead of each repeating it.
  UniformDraw::setSeedSource([seeds] { return static_cast<unsigned int>((*seeds)()); });
  // The folder names are appended with no separator, so writablePath() has to end in a slash.
  std::filesystem::create_directories(h().writablePath() + "my");
  std::filesystem::create_directories(h().writablePath() + "temp");
}

// The order matters: popups are found through the harness, so they go while it still exists, and
// the singletons are reset after it, so that nothing its teardown does to them carries over into
// the next test.
FrameTest::~FrameTest() {
  dismissPopups();
  harness_.reset();
  Management::sharedManagement()->resetForTest();
  engine::Device::resetAll();
  UniformDraw::setSeedSource({});
}

namespace {

void writeOpaquePicture(const std::string& path, int w, int h) {
  // Every byte is 255, which gives opaque white. The cast makes the whole product a size_t, so a
  // large w * h does not overflow int; 300 x 300 takes 360000 bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  engine::Image image;
  image.initWithRawData(rgba.data(), w, h, true);
  image.saveToFile(path);
}

}  // namespace

std::string FrameTest::writeDrawing(const std::string& name, int w, int hgt) {
  const std::string path = h().writablePath() + "my/" + name;
  writeOpaquePicture(path, w, hgt);
  Management::sharedManagement()->albumFileName = name;
  return path;
}

std::string FrameTest::writeCloudDrawing(const std::string& name, int w, int hgt) {
  const std::string path = h().writablePath() + "temp/" + name;
  writeOpaquePicture(path, w, hgt);
  Management::sharedManagement()->cloudFileName = name;
  return path;
}

std::string FrameTest::writeBrokenDrawing(const std::string& name) {
  const std::string path = h().writablePath() + "my/" + name;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its name becomes the album.
  std::ofstream(path, std::ios::binary) << "not a picture";
  Management::sharedManagement()->albumFileName = name;
  return path;
}

void FrameTest::skipMascotNotice() {
  engine::UserDefault::getInstance()->setIntegerForKey("draw", 1);
}

page_frame* FrameTest::openStoryPage(int number) {
  h().runScene(createSceneFor(number));
  return sharedPage(number);
}

void routeToNamedLayer(ScreenRoute::Target target, const char* name) {
  // Only the pointer is captured, not the text, so `name` must stay valid as long as the route is
  // installed; a string literal does.
  ScreenRoute::install(target, [name] {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    layer->setName(name);
    scene->addChild(layer);
    return scene;
  });
}

FakeList* FakeList::create(Kind kind) {
  FakeList* list = engine::createAutoreleased<FakeList>();
  list->kind = kind;
  list->setName(nameOf(kind));
  return list;
}

const char* FakeList::nameOf(Kind kind) {
  switch (kind) {
    case Kind::world_cloud:
      return "world_cloud";
    case Kind::award_cloud:
      return "award_cloud";
    case Kind::my_scrap:
      return "my_scrap";
    case Kind::my_cloud:
      return "my_cloud";
    case Kind::user_cloud:
      return "user_cloud";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new Kind is not handled above.
  return "?";
}

void FakeList::onEnter() {
  // The base class enters first and, in onExit(), leaves last, so the list is live only while its
  // layer is on the stage.
  engine::Layer::onEnter();
  becomeLive(kind);
}

void FakeList::onExit() {
  stopBeingLive(kind);
  engine::Layer::onExit();
}

void FakeList::resetHeart(int tileIndex, int heart) {
  calls.push_back("resetHeart(" + std::to_string(tileIndex) + "," + std::to_string(heart) + ")");
}

void FakeList::deleteFile(int tileIndex) {
  calls.push_back("deleteFile(" + std::to_string(tileIndex) + ")");
}

FakeList* FrameTest::addList(GalleryList::Kind kind) {
  if (!gallery_) {
    // The page is opened only for its side effect: openCloudPage() makes gallery_ before it
    // creates the page, and the scene stays after the page is removed.
    if (page_frame* page = openCloudPage(2)) page->RemoveLayer();
  }
  FakeList* list = FakeList::create(kind);
  gallery_->addChild(list);
  return list;
}

page_frame* FrameTest::openCloudPage(int number) {
  Management* m = Management::sharedManagement();
  // Set before createPage(), so the page is already in cloud mode while it is being created.
  m->openMode = 2;
  if (!gallery_) {
    gallery_ = engine::PhysicsScene::create();
    gallery_->getPhysicsWorld()->setGravity(engine::Vec2(0.f, -600.f));
    h().runScene(gallery_);
  }
  page_frame* page = createPage(number);
  // The high z-order keeps the page above fake lists, which addList() adds at the default order,
  // even when they come later.
  if (page) gallery_->addChild(page, 200);
  m->isOverlayOpen = true;
  return page;
}

void FrameTest::dismissPopups() {
  // A popup keeps its creator's reference until it is dismissed, as the child would do.
  for (PopupFrame* popup : harness_->findAll<PopupFrame>()) popup->dismiss();
}

void FrameTest::leaveScene() {
  dismissPopups();
  // The pointer is not an owning one and the scene change below lets the gallery go, so it is
  // cleared here; the next openCloudPage() then builds a new gallery.
  gallery_ = nullptr;
  h().runScene(engine::Scene::create());
}

void FrameTest::removeLayerHolding(page_frame* page) {
  ASSERT_NE(page, nullptr);
  const int number = page->pageNumber();
  // RemoveLayer() may drop the last other reference, and isRemoved is read after it. The EXPECT
  // checks do not return on failure, so the release below is always reached.
  page->retain();
  page->RemoveLayer();
  EXPECT_TRUE(page->isRemoved);
  EXPECT_EQ(sharedPage(number), nullptr);
  page->release();
}

::testing::AssertionResult FrameTest::leavesNothingBehind(double seconds) {
  leaveScene();
  if (page_frame* page = page_frame::openPage()) {
    return ::testing::AssertionFailure() << "page " << page->pageNumber() << " is still live";
  }
  // Sounds made up to and during the leaving are dropped here; only those from the frames that
  // follow count as left behind.
  h().clearAudio();
  h().stepSeconds(seconds);
  const auto calls = audio();
  if (calls.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "after leaving: " << calls.front() << " and " << calls.size() - 1 << " more";
}

std::vector<std::string> FrameTest::audio() const {
  std::vector<std::string> out;
  for (const auto& call : harness_->audioCalls()) out.push_back(call.text());
  return out;
}

bool FrameTest::played(const std::string& call) const {
  const auto calls = audio();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

std::string FrameTest::oneShot(const std::string& file) {
  // played() compares whole strings, so this has to match the recorded text character for
  // character.
  return "playEffect(" + file + ",false,1,0,1)";
}

size_t FrameTest::playedLike(const std::string& prefix) const {
  const auto calls = audio();
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

std::set<int> FrameTest::numbersPlayed(const std::vector<std::string>& calls,
                                       const std::string& prefix) {
  const std::string call = "playEffect(" + prefix;
  std::set<int> out;
  for (const std::string& c : calls) {
    // atoi reads the digits right after the prefix and stops at the first other character:
    // "pull_3.mp3" with the prefix ending in "pull_" gives 3. A name with no digit there gives 0,
    // and repeats collapse in the set.
    if (c.rfind(call, 0) == 0) out.insert(std::atoi(c.c_str() + call.size()));
  }
  return out;
}

bool FrameTest::stepUntil(const std::function<bool()>& done, double seconds) {
  // The condition is tested before each step and once more after the last, so 0.5 s means up to 30
  // steps and 31 tests, and 0 s tests once without stepping.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    h().step();
  }
  return done();
}

FrameTest::Peak FrameTest::peakOver(const std::function<float()>& sample, double seconds) {
  Peak peak{sample(), 0.0};
  const int frames = static_cast<int>(seconds * 60);
  // film() rounds to the nearest frame while this cuts the fraction off, so film() is given whole
  // frames: 0.99 s is 59.4 frames, cut to 59, and 59 / 60.0 comes back as 59 there. The strict
  // comparison keeps the earliest time of a value reached more than once.
  for (const auto& [t, value] : film<float>(frames / 60.0, sample)) {
    if (value > peak.value) peak = {value, t};
  }
  return peak;
}

bool FrameTest::showsFrame(const engine::Sprite* sprite, const std::string& frameName) {
  const engine::SpriteFrame* frame =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  // A missing sprite or a name the cache does not hold counts as not shown, so a misspelt frame
  // name yields false, not a crash.
  return sprite && frame && sprite->isFrameDisplayed(frame);
}

int FrameTest::shownFrame(const engine::Sprite* sprite, const char* pattern,
                          const std::vector<int>& numbers) {
  // The first match in the order of `numbers` wins. Since 0 also means no match, it is of no use
  // as a frame number here.
  for (int n : numbers) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    if (showsFrame(sprite, name)) return n;
  }
  return 0;
}

void FrameTest::runTimeline(const std::vector<Moment>& moments) {
  const uint64_t start = h().director()->getTotalFrames();
  for (const Moment& m : moments) {
    // Each row is due at a frame counted from the start, not from the row before, so rounding does
    // not add up: 0.25 s is frame 15 and 1.01 s (60.6) is frame 61. If an act has already stepped
    // past the next row's frame, that row runs at once.
    const auto due = start + static_cast<uint64_t>(std::llround(m.at * 60.0));
    while (h().director()->getTotalFrames() < due) h().step();
    SCOPED_TRACE(m.what);
    if (m.act) m.act();
    if (m.check) m.check();
  }
}

std::unique_ptr<engine::RenderSurface> FrameTest::screenshot() {
  return layouttest::screenshot(h().runningScene());
}

::testing::AssertionResult FrameTest::showsPicture(const engine::RenderSurface& screen,
                                                   const engine::Sprite* sprite,
                                                   const engine::Vec2& local, int tolerance) {
  // convertToWorldSpace() is called on the sprite below, so a null one has to become a test
  // failure first.
  if (!sprite) return ::testing::AssertionFailure() << "no picture";
  return layouttest::shows(screen, sprite, sprite->convertToWorldSpace(local), tolerance);
}

::testing::AssertionResult FrameTest::showsColour(const engine::RenderSurface& screen,
                                                  const engine::Vec2& at,
                                                  const engine::Color3B& colour, int tolerance) {
  return layouttest::showsColour(screen, at, colour, tolerance);
}

}  // namespace frametest
