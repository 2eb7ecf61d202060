/*
 * Runs a train ride: three pairs of scenery strips scroll left without end while up to three
 * copies of the saved drawing bob as passengers. createBG builds the scene and starts the
 * per-frame updates; update then moves the strips by whatever speeds setSpeeds last stored. Taps
 * on the front passenger sound the horn and raise hornCount, and at kHornsForBear the bear pops up
 * and the scenery runs five times as fast. The bear's own action sequence ends in hideBear, which
 * clears the count and restores the speeds.
 */
#include "story_1_9/page_3.h"

#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr float kPassengerSize = 400.f;  // each passenger's shown width and height in points
constexpr int kMiddle = 0;
constexpr int kBack = 1;
constexpr int kFront = 2;

// The scenery pairs: pictures, the height of their centres above the middle of the screen, their
// z-order and where the first strip starts (0 the left edge, 0.5 the middle of the screen).
struct StripRow {
  const char* pictures[2];
  float dy;
  int z;
  float firstX;  // as a fraction of the visible width
};
constexpr StripRow kFar = {{"img/page/page_3/3_01.png", "img/page/page_3/3_02.png"}, 150.f, 3, 0.f};
constexpr StripRow kMiddleRow = {
    {"img/page/page_3/2.png", "img/page/page_3/2.png"}, -150.f, 5, 0.5f};
constexpr StripRow kNear = {
    {"img/page/page_3/1_01.png", "img/page/page_3/1_02.png"}, -320.f, 6, 0.5f};

// Both strips of a pair, the second right behind the first.
void addStrips(engine::Node* page, const StripRow& row, float W, float H,
               std::array<engine::Sprite*, 2>& strips) {
  const float y = H / 2.f + row.dy;
  for (int i = 0; i < 2; ++i) {
    strips[i] = engine::Sprite::create(row.pictures[i]);
    // A picture that fails to load leaves a null in its slot, and scrollPair then leaves the whole
    // pair standing still.
    if (!strips[i]) continue;
    // The second strip is placed from the first one's real width: a first strip 2000 wide at x 500
    // puts its partner at 2500. If the first is missing, the second takes the starting place
    // itself.
    const float x = i == 0 || !strips[0]
                        ? W * row.firstX
                        : strips[0]->getPositionX() + strips[0]->getBoundingBox().size.width;
    strips[i]->setPosition(x, y);
    page->addChild(strips[i], row.z);
  }
}

// A strip that has left the screen on the left goes right behind its partner; then both move
// left by `speed`, keeping their height.
void scrollPair(std::array<engine::Sprite*, 2>& strips, float y, float speed) {
  engine::Sprite* first = strips[0];
  engine::Sprite* second = strips[1];
  if (!first || !second) return;
  const float firstWidth = first->getBoundingBox().size.width;
  const float secondWidth = second->getBoundingBox().size.width;
  // With strips 1000 wide and speed 4, a first strip at -504 is past -500 while its partner stands
  // at 496, so it jumps to 1496. The moves below then leave them at 1492 and 492, still 1000
  // apart.
  if (first->getPositionX() < -firstWidth / 2.f) {
    first->setPosition(second->getPositionX() + secondWidth, y);
  }
  if (second->getPositionX() < -secondWidth / 2.f) {
    second->setPosition(first->getPositionX() + firstWidth, y);
  }
  first->setPosition(first->getPositionX() - speed, y);
  second->setPosition(second->getPositionX() - speed, y);
}

// The three moves of one bob: up 25, down 30, up 5, 0.15 s each.
std::vector<engine::FiniteTimeAction*> bobSteps(float before, float after) {
  // The three moves add up to zero (25 - 30 + 5), so repeating them for ever does not make a
  // passenger drift from its height.
  std::vector<engine::FiniteTimeAction*> steps;
  if (before > 0.f) steps.push_back(engine::DelayTime::create(before));
  for (float dy : {25.f, -30.f, 5.f}) {
    steps.push_back(engine::MoveBy::create(0.15f, engine::Vec2(0.f, dy)));
  }
  if (after > 0.f) steps.push_back(engine::DelayTime::create(after));
  steps.push_back(engine::DelayTime::create(2.f));
  return steps;
}

}  // namespace

page_3::page_3() : page_frame(3) {}

page_3* page_3::create() {
  return engine::createAutoreleased<page_3>();
}

engine::Scene* page_3::createScene() {
  return sceneFor(create());
}

page_3* page_3::sharedpage_3() {
  // The cast is unchecked, so the number here has to be the one the constructor hands to
  // page_frame.
  return static_cast<page_3*>(livePage(3));
}

void page_3::setStartState() {
  hornCount = 0;
}

void page_3::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  addStrips(this, kFar, W, H, farStrips);
  addStrips(this, kMiddleRow, W, H, middleStrips);
  addStrips(this, kNear, W, H, nearStrips);

  bear = engine::Sprite::create("img/page/page_3/bear.png");
  if (bear) {
    // The bear waits below the bottom edge of the screen; showBear slides it up at this same x and
    // back down to this same y.
    bear->setPosition(W - 150.f, -300.f);
    bear->setVisible(false);
    addChild(bear, 10);
  }
  createObj();
  // hideBear sets these same three values again, so a change here belongs there too.
  setSpeeds(4.f, 7.f, 1.f);
  scheduleUpdate();
}

void page_3::createObj() {
  const std::string drawingPath = page_content::existingDrawingPath();
  if (!drawingPath.empty()) {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    struct Seat {
      int index;
      float dx;
      float before, after;  // the delays around the three moves
    };
    // The two delays add up to 0.4 s for each seat, so all three loops last 2.85 s (0.4 + 0.45 +
    // 2) and never drift apart. The bob runs from front to back: the front passenger moves at 0 s,
    // the middle one at 0.2 s and the back one at 0.4 s.
    for (const Seat& seat : {Seat{kBack, -300.f, 0.4f, 0.f}, Seat{kMiddle, 0.f, 0.2f, 0.2f},
                             Seat{kFront, 300.f, 0.f, 0.4f}}) {
      engine::Sprite* passenger = engine::Sprite::create(drawingPath);
      passengers[seat.index] = passenger;
      if (!passenger) continue;
      passenger->setPosition(W / 2.f + seat.dx, H / 2.f - 60.f);
      page_content::setSide(passenger, kPassengerSize);
      // Above the background at 0 but below the strips, which start at 3, so the scenery is drawn
      // over the passengers.
      addChild(passenger, 1);
      passenger->runAction(engine::RepeatForever::create(
          engine::Sequence::create(bobSteps(seat.before, seat.after))));
    }
  }
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/train.mp3", true);
}

void page_3::setSpeeds(float middle, float nearby, float distant) {
  middleSpeed = middle;
  nearSpeed = nearby;
  farSpeed = distant;
}

void page_3::update(float) {
  const float H = visibleSize.height;
  // The elapsed time is not used: a speed is points per call, so 4 means 240 points a second at 60
  // frames a second. The heights repeat those addStrips used, because scrollPair writes y on each
  // call.
  scrollPair(middleStrips, H / 2.f + kMiddleRow.dy, middleSpeed);
  scrollPair(nearStrips, H / 2.f + kNear.dy, nearSpeed);
  scrollPair(farStrips, H / 2.f + kFar.dy, farSpeed);
}

void page_3::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  engine::Sprite* front = passengers[kFront];
  if (touches.empty() || !front) return;
  // Screen points as they are: the page sits at the origin.
  if (!front->getBoundingBox().containsPoint(touches.front()->getLocation())) return;
  ++hornCount;
  // Equality, not "at least": taps made while the bear is out push the count past the mark without
  // calling showBear again.
  if (hornCount == kHornsForBear) showBear();
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/train_horn.mp3");
}

void page_3::showBear() {
  if (!bear) return;
  const float W = visibleSize.width;
  bear->setVisible(true);
  page_content::mascotVoice();
  // The visit lasts 2.45 s: up with a 10-point overshoot, settle, wait 2 s, drop out of sight, and
  // only then the call that ends the fast ride.
  bear->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.15f, engine::Vec2(W - 150.f, 210.f)),
      engine::MoveTo::create(0.15f, engine::Vec2(W - 150.f, 200.f)), engine::DelayTime::create(2.f),
      engine::MoveTo::create(0.15f, engine::Vec2(W - 150.f, -300.f)),
      engine::CallFunc::create([this] { hideBear(); })));
  setSpeeds(20.f, 35.f, 5.f);
}

void page_3::hideBear() {
  hornCount = 0;
  setSpeeds(4.f, 7.f, 1.f);
}
