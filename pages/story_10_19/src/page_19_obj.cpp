/*
 * Makes one thrown copy of the child's drawing: a round physics body that gets a random upward
 * impulse at creation and is then left to the physics. The thrower sets its position and scale
 * afterwards. Each tick checks its height, and the copy takes itself off the page once it has
 * fallen below the bottom edge.
 */
#include "story_10_19/page_19_obj.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/physics/PhysicsBody.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

namespace {

constexpr float kRadius = 50.f;
constexpr float kThrow = 8000.f;  // impulse per point of the launch draws
constexpr uint32_t kMask = 4;
constexpr float kGone = -50.f;

}  // namespace

page_19_obj* page_19_obj::gameWithName(const char* path) {
  return page_content::makePageObject<page_19_obj>(path);
}

bool page_19_obj::createWithName(const char* path) {
  // An empty path fails here before any body is made, and gameWithName then returns null, which
  // the thrower skips.
  if (!path || !*path || !initWithFile(path)) return false;
  // The radius is fixed at 50 whatever the size of the drawing.
  engine::PhysicsBody* body = engine::PhysicsBody::createCircle(
      kRadius, engine::PhysicsMaterial(0.2f, 0.4f, 0.5f), engine::Vec2(0.5f, 0.5f));
  body->setDynamic(true);
  body->setCategoryBitmask(kMask);
  body->setContactTestBitmask(kMask);
  engine::setPhysicsBody(this, body);
  UniformDraw draw;  // one run for the copy
  const int x = draw(-140, 140);
  const int y = draw(120, 150);
  // The sideways part can go either way, up to 1,120,000, while the upward part lies between
  // 960,000 and 1,200,000, so every copy starts by rising.
  body->applyImpulse(engine::Vec2(kThrow * static_cast<float>(x), kThrow * static_cast<float>(y)),
                     engine::Vec2::ZERO);
  scheduleUpdate();
  return true;
}

page_19_obj::~page_19_obj() {
  engine::log("page_19_obj::~page_19_obj(void)");
}

void page_19_obj::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, true), this);
}

void page_19_obj::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_19_obj::update(float) {
  // The margin of 50 below the edge delays the removal, so a copy resting on the page's floor at y
  // = 0 stays.
  if (getPositionY() < kGone) page_content::leaveParent(this);
}

engine::Rect page_19_obj::getRect() const {
  return page_content::centredBox(this);
}

bool page_19_obj::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

bool page_19_obj::onTouchBegan(engine::Touch* touch, engine::Event*) {
  return containsTouchLocation(touch);
}

void page_19_obj::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_19_obj::onTouchEnded(engine::Touch*, engine::Event*) {}
