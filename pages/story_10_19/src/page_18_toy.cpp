/*
 * Builds a toy of one of five kinds, decorated with copies of the child's drawing, and lets
 * physics throw it about until it drops out of the page. Creation fixes the look, the body, a
 * random final size and a random launch. A touch then takes the toy away from physics, moves carry
 * it with the finger, and the end or cancelling of the touch gives it back with a push taken from
 * the last drag step. Each tick checks whether it has fallen far enough to be removed.
 */
#include "story_10_19/page_18_toy.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/platform/AudioEngine.h"
#include "story_10_19/PageParts.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

namespace {

// Where a kind carries copies of the drawing, in its own picture's coordinates, and how big it
// grows (tenths of its picture's size).
struct Carry {
  engine::Vec2 at;
  float scale;
  int z;
};
struct Kind {
  std::vector<Carry> copies;
  int smallest;
  int largest;
};
const Kind& kindOf(int kind) {
  static const Kind kinds[page_18_toy::kKindCount] = {
      {{{{260.f, 220.f}, 0.9f, 1}}, 3, 5},
      {{{{100.f, 600.f}, 0.3f, 1}, {{250.f, 660.f}, 0.3f, 1}}, 3, 6},
      {{{{220.f, 240.f}, 0.8f, -1}}, 3, 6},  // behind the toy's picture
      {{{{160.f, 240.f}, 1.1f, 1}}, 8, 11},
      {{{{160.f, 280.f}, 0.6f, 1}}, 6, 10},
  };
  // Kinds count from 1 and the table from 0. The range is not checked here, so createWithName has
  // to reject a bad kind before calling this.
  return kinds[kind - 1];
}

constexpr float kLaunch = 20.f;  // impulse per launch draw, and per point of the last drag step
constexpr float kGone = -50.f;

}  // namespace

page_18_toy* page_18_toy::gameWithName(const char* name, int kind, const std::string& path) {
  return page_content::makePageObject<page_18_toy>(name, kind, path);
}

const char* page_18_toy::kindSound(int kind) {
  static const char* const sounds[kKindCount] = {"snd/page_18/obj_1.mp3", "snd/page_18/obj_2.mp3",
                                                 "snd/page_18/obj_3.wav", "snd/page_18/obj_4.mp3",
                                                 "snd/page_18/obj_5.mp3"};
  return kind >= 1 && kind <= kKindCount ? sounds[kind - 1] : "";
}

engine::Sequence* page_18_toy::pop(float lastX, float lastY) {
  // Squashes and stretches the toy for 0.4 s in all. After the first squash each step changes one
  // axis and leaves the other, which gives the wobble; the last step settles on the scale the
  // caller asks for.
  return engine::Sequence::create(
      engine::ScaleTo::create(0.1f, 1.2f, 0.5f), engine::ScaleTo::create(0.1f, 1.2f, 1.2f),
      engine::ScaleTo::create(0.05f, 0.9f, 1.2f), engine::ScaleTo::create(0.05f, 0.9f, 0.9f),
      engine::ScaleTo::create(0.05f, 1.f, 0.9f), engine::ScaleTo::create(0.05f, lastX, lastY));
}

bool page_18_toy::createWithName(const char*, int kind, const std::string& path) {
  if (kind < 1 || kind > kKindCount) return false;
  char picture[64];
  std::snprintf(picture, sizeof picture, "img/page/page_18/page18_obj%d.png", kind);
  if (!initWithFile(picture)) return false;
  toyKind = kind;
  char bodyName[32];
  std::snprintf(bodyName, sizeof bodyName, "page18_obj%d", kind);
  engine::PhysicsBody* body =
      engine::PhysicsShapeCache::getInstance()->createBodyWithName(bodyName);
  if (body) {
    body->setDynamic(true);
    page_parts::setSurface(body, 0.2f, 0.6f);
    // Category 1 is included in collision mask 3, so toys can push each other. Bit 4 is only in
    // the contact mask: such a body is reported as a contact, but this mask does not ask to be
    // stopped by it.
    body->setCategoryBitmask(1);
    body->setContactTestBitmask(4);
    body->setCollisionBitmask(3);
    engine::setPhysicsBody(this, body);
  }
  // One run of draws for the toy: its size first, then its launch.
  UniformDraw draw;
  const Kind& k = kindOf(kind);
  for (const Carry& carry : k.copies) {
    engine::Sprite* copy = page_parts::drawingCopy(path);
    // A drawing that cannot be loaded leaves the toy plain; it does not make the creation fail.
    if (!copy) continue;
    copy->setPosition(carry.at);
    copy->setScale(carry.scale);
    // As children, the copies move, turn and grow with the toy. A negative z puts a copy behind
    // the toy's own picture.
    addChild(copy, carry.z);
  }
  // The draw is in whole tenths: kind 4 takes 8 to 11 and so ends at 0.8 to 1.1 times its picture.
  // This draw has to stay ahead of the two launch draws, or a repeatable seed gives other toys.
  const float size = static_cast<float>(draw(k.smallest, k.largest)) / 10.f;
  // The pop settles at scale 1 first, and only then does the toy change to its drawn size, which
  // it reaches after about 0.9 s.
  runAction(engine::Sequence::create(engine::DelayTime::create(0.f), pop(1.f, 1.f),
                                     engine::ScaleTo::create(0.5f, size)));
  const int x = draw(-40, 40);
  const int y = draw(0, 50);
  // The launch goes up to 800 either way sideways and from 0 to 1000 upward, never down. Both
  // numbers are drawn even without a body.
  if (body) {
    body->applyImpulse(
        engine::Vec2(kLaunch * static_cast<float>(x), kLaunch * static_cast<float>(y)),
        engine::Vec2::ZERO);
  }
  scheduleUpdate();
  return true;
}

page_18_toy::~page_18_toy() {
  engine::log("page_18_toy::~page_18_toy(void)");
}

void page_18_toy::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  auto* listener = engine::EventListenerTouchOneByOne::createFor(this, true);
  listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
    onTouchCancelled(t, e);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void page_18_toy::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_18_toy::update(float) {
  if (getPositionY() < kGone) page_content::leaveParent(this);
}

engine::Rect page_18_toy::getRect() const {
  return page_content::centredBox(this);
}

bool page_18_toy::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

bool page_18_toy::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!containsTouchLocation(touch)) return false;
  // With the body off, gravity and collisions cannot pull the toy away from the finger; endDrag
  // turns it on again.
  if (engine::PhysicsBody* body = engine::getPhysicsBody(this)) body->setEnabled(false);
  engine::AudioEngine::getInstance()->playEffect(kindSound(toyKind));
  return true;
}

void page_18_toy::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 at = touch->getLocation();
  // The touch is in world coordinates while a position is relative to the parent, so it is
  // converted first. The drag points below stay in world coordinates.
  setPosition(getParent() ? getParent()->convertToNodeSpace(at) : at);
  dragLocation = at;
  dragPreviousLocation = touch->getPreviousLocation();
}

void page_18_toy::onTouchEnded(engine::Touch*, engine::Event*) {
  endDrag();
}

void page_18_toy::onTouchCancelled(engine::Touch*, engine::Event*) {
  endDrag();
}

void page_18_toy::endDrag() {
  engine::PhysicsBody* body = engine::getPhysicsBody(this);
  if (!body) return;
  body->setEnabled(true);
  // The push follows the last move only, not the whole drag: a final step of (6, 10) gives an
  // impulse of (120, 200).
  body->applyImpulse((dragLocation - dragPreviousLocation) * kLaunch, engine::Vec2::ZERO);
}
