/*
 * Prepares the engine's process-wide state for one test and drives it by direct calls. The
 * constructor resets that state, points file access at its folders, fixes the language, clock and
 * random seeds, and gives the director a view if asked. The input helpers put events in the
 * director's queue, and step() runs the main loop that takes them. The finders look through the
 * running scene with walk(), while the record readers pass on what the audio, settings and log
 * classes hold. A second harness alive at the same time would reset the state of the first.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/PlatformState.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

#ifndef VUMBO_ASSETS_DIR
#define VUMBO_ASSETS_DIR ""
#endif

namespace engine::testing {

namespace fs = std::filesystem;

namespace {

// An empty TMPDIR counts as unset. mkdtemp() writes the chosen name over the X's, so it needs a
// writable buffer with its own terminator. On failure the path is empty, which the destructor
// takes as nothing to remove.
std::string makeTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vumbo-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return {};
  return std::string(buf.data()) + "/";
}

// Visits a node before its children, and a transition's outgoing scene before its incoming one.
// This order decides which match the single-result finders return.
void walkNode(Node* node, const std::function<void(Node*)>& visit) {
  if (node == nullptr) return;
  visit(node);
  if (auto* t = dynamic_cast<TransitionScene*>(node)) {
    walkNode(t->getOutScene(), visit);
    walkNode(t->getInScene(), visit);
  }
  // A copy: a visitor may not change the tree, but a copy keeps the walk safe if it does.
  std::vector<Node*> children = node->getChildren();
  for (Node* c : children) walkNode(c, visit);
}

}  // namespace

std::string Harness::defaultResourceDir() {
  return VUMBO_ASSETS_DIR;
}

// Fields of std::tm count years from 1900 and months from 0, so 2016-03-15 10:20:30 is stored as
// year 116, month 2 and gives 1458037230. timegm() reads the fields as UTC whatever the local time
// zone, and carries values out of range over: January 32 becomes February 1.
int64_t Harness::unixTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return static_cast<int64_t>(timegm(&t));
}

Harness::Harness(const HarnessOptions& options) {
  // The resets come before the settings below, so they cannot undo them.
  Director::reset();
  resetPlatformState();
  Log::setEchoToStderr(false);

  writablePath_ = makeTempFolder();
  FileUtils::getInstance()->setWritablePath(writablePath_);
  std::string resources = options.resourceDir.empty() ? defaultResourceDir() : options.resourceDir;
  // With no folder from either the options or the build, the search paths stay as the reset left
  // them.
  if (!resources.empty()) {
    if (resources.back() != '/') resources += '/';
    FileUtils::getInstance()->setSearchPaths({resources});
  }

  Device::setLanguageCode(options.language);
  Clock::getInstance()->setUtcOffset(0);
  Clock::getInstance()->setFixedTime(options.clockSeconds);
  // rand() and the drand48() family keep separate states, so both need the seed for a run to
  // repeat.
  std::srand(options.seed);
  srand48(static_cast<long>(options.seed));

  Director* d = Director::getInstance();
  if (options.createView) {
    GLView* view = GLView::create("Vumbo Box");
    view->setFrameSize(options.frameSize.width, options.frameSize.height);
    view->setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::FIXED_HEIGHT);
    d->setOpenGLView(view);
  }
}

Harness::~Harness() {
  // The engine's state is dropped while the folder still exists. The error_code form of
  // remove_all() reports a failed removal there instead of throwing out of the destructor.
  Director::reset();
  resetPlatformState();
  if (!writablePath_.empty()) {
    std::error_code ec;
    fs::remove_all(writablePath_, ec);
  }
}

void Harness::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Tests drive frames far faster than a display would: letting the save worker finish first
    // keeps the frame of every save's completion fixed.
    RenderTexture::waitForSaves();
    director()->mainLoop();
  }
}

// Part of a frame counts as a whole one: 0.02 s at 1/60 s is 1.2 intervals and runs 2 frames. Zero
// seconds runs none.
void Harness::stepSeconds(double seconds) {
  double frames = seconds / director()->getAnimationInterval();
  // A hair under, so 1.0 s at 1/60 s is 60 frames, not 61.
  step(static_cast<int>(std::ceil(frames - 1e-6)));
}

// The first scene is handed over without running a frame. A replacement runs one, which also takes
// any input queued before the call.
void Harness::runScene(Scene* scene) {
  if (director()->getRunningScene() == nullptr) {
    director()->runWithScene(scene);
  } else {
    director()->replaceScene(scene);
    step();
  }
}

// All the points travel in one event, so the fingers share a touch phase. Calling touchBegin()
// twice queues two separate events instead.
void Harness::queueTouch(InputEvent::Kind kind,
                         const std::vector<EventDispatcher::TouchPoint>& points) {
  InputEvent e;
  e.kind = kind;
  e.touches = points;
  director()->queueInput(std::move(e));
}

void Harness::touchBegin(int id, const Vec2& location) {
  queueTouch(InputEvent::Kind::TOUCH_BEGAN, {{id, location}});
}

void Harness::touchMove(int id, const Vec2& location) {
  queueTouch(InputEvent::Kind::TOUCH_MOVED, {{id, location}});
}

void Harness::touchEnd(int id, const Vec2& location) {
  queueTouch(InputEvent::Kind::TOUCH_ENDED, {{id, location}});
}

void Harness::touchCancel(int id, const Vec2& location) {
  queueTouch(InputEvent::Kind::TOUCH_CANCELLED, {{id, location}});
}

void Harness::touchesBegin(const std::vector<EventDispatcher::TouchPoint>& points) {
  queueTouch(InputEvent::Kind::TOUCH_BEGAN, points);
}

void Harness::touchesMove(const std::vector<EventDispatcher::TouchPoint>& points) {
  queueTouch(InputEvent::Kind::TOUCH_MOVED, points);
}

void Harness::touchesEnd(const std::vector<EventDispatcher::TouchPoint>& points) {
  queueTouch(InputEvent::Kind::TOUCH_ENDED, points);
}

// The touch ends in a later frame than it begins, so code that acts between the two gets a frame
// to do so. Both events have been through a frame on return.
void Harness::tap(const Vec2& location, int id) {
  touchBegin(id, location);
  step();
  touchEnd(id, location);
  step();
}

void Harness::drag(const Vec2& from, const Vec2& to, int steps, int id) {
  touchBegin(id, from);
  step();
  // Starts at 1 so that the last move lands on the end point: from x = 0 to x = 100 in 5 steps,
  // the moves are at 20, 40, 60, 80 and 100. With 0 steps the loop, and so the division, is
  // skipped.
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    touchMove(id, from + (to - from) * t);
    step();
  }
  touchEnd(id, to);
  step();
}

// The press must enter the queue ahead of its release; no frame is run here.
void Harness::sendKey(int keyCode) {
  InputEvent press;
  press.kind = InputEvent::Kind::KEY_PRESSED;
  press.keyCode = keyCode;
  director()->queueInput(press);
  sendKeyReleased(keyCode);
}

void Harness::sendKeyReleased(int keyCode) {
  InputEvent release;
  release.kind = InputEvent::Kind::KEY_RELEASED;
  release.keyCode = keyCode;
  director()->queueInput(release);
}

void Harness::sendAcceleration(double x, double y, double z) {
  InputEvent e;
  e.kind = InputEvent::Kind::ACCELERATION;
  e.acceleration.x = x;
  e.acceleration.y = y;
  e.acceleration.z = z;
  // Time here is counted in frames run, not read from a clock, so it repeats from run to run:
  // after 120 frames at 1/60 s it is 2.0.
  e.acceleration.timestamp =
      static_cast<double>(director()->getTotalFrames()) * director()->getAnimationInterval();
  director()->queueInput(e);
}

void Harness::setLanguage(const std::string& code) {
  Device::setLanguageCode(code);
}

// With no running scene nothing is visited, so the finders built on this return an empty list or
// null.
void Harness::walk(const std::function<void(Node*)>& visit) const {
  walkNode(runningScene(), visit);
}

std::vector<Node*> Harness::findAllByPicture(const std::string& path) const {
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  std::vector<Node*> out;
  walk([&](Node* n) {
    auto* s = dynamic_cast<Sprite*>(n);
    if (s == nullptr) return;
    // By the name it was made from, or by showing the whole of that file's texture (a frame
    // of a sheet shares the sheet's texture but is not the sheet's picture).
    Texture2D* t = s->getTexture();
    // The test for an empty full path keeps a name that was not resolved from matching a texture
    // whose own path is empty.
    bool wholeFile = t && !full.empty() && t->getPath() == full &&
                     s->getTextureRect() == Rect(Vec2::ZERO, t->getContentSize());
    if (s->getResourceName() == path || wholeFile) out.push_back(s);
  });
  return out;
}

// The first match in walk order, or null when there is none.
Node* Harness::findByPicture(const std::string& path) const {
  auto all = findAllByPicture(path);
  return all.empty() ? nullptr : all.front();
}

std::vector<Sprite*> Harness::findAllByFrameName(const std::string& frameName) const {
  std::vector<Sprite*> out;
  // Looked up once before the walk. When the cache has the frame, only what a sprite shows now
  // counts; the name a sprite was made from is compared only when the cache has no such frame.
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  walk([&](Node* n) {
    auto* s = dynamic_cast<Sprite*>(n);
    if (s == nullptr) return;
    if ((frame && s->isFrameDisplayed(frame)) || (!frame && s->getResourceName() == frameName)) {
      out.push_back(s);
    }
  });
  return out;
}

Sprite* Harness::findByFrameName(const std::string& frameName) const {
  auto all = findAllByFrameName(frameName);
  return all.empty() ? nullptr : all.front();
}

Node* Harness::findByTag(int tag) const {
  Node* found = nullptr;
  walk([&](Node* n) {
    // The walk cannot be stopped early, so the null check is what keeps the first match from being
    // replaced by later ones.
    if (found == nullptr && n->getTag() == tag) found = n;
  });
  return found;
}

Node* Harness::findByName(const std::string& name) const {
  Node* found = nullptr;
  walk([&](Node* n) {
    if (found == nullptr && n->getName() == name) found = n;
  });
  return found;
}

// Handed out by reference, not as a snapshot: copy the list to keep its calls past clearAudio().
const std::vector<AudioEngine::Call>& Harness::audioCalls() const {
  return AudioEngine::getInstance()->getRecord();
}

void Harness::clearAudio() {
  AudioEngine::getInstance()->clearRecord();
}

const std::vector<UserDefault::Write>& Harness::settingsWrites() const {
  return UserDefault::getInstance()->getWriteRecord();
}

void Harness::clearSettingsWrites() {
  UserDefault::getInstance()->clearWriteRecord();
}

// Returned by value, so a list taken earlier keeps its texts after clearLog().
std::vector<std::string> Harness::logTexts() const {
  return Log::texts();
}

bool Harness::logContains(const std::string& fragment) const {
  return Log::contains(fragment);
}

void Harness::clearLog() {
  Log::clear();
}

}  // namespace engine::testing
