/*
 * A fruit on the tree: a copy of the drawing that adds taps and rubs to one touchCount and tells
 * page 1 when to let it drop. Enough touches lead to fall(), which marks the fruit as falling and
 * hands it to the page, where its physics body takes over the movement. From then on update()
 * matters: it reports the fruit once it has left the screen and detaches it.
 */
#include "story_1_9/obj_n.h"

#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/page_1.h"

namespace {

// Taps that make a fruit fall: the third; rub steps: the touch count reaching six.
constexpr int kTapsToFall = 2;
constexpr int kRubsToFall = 6;

}  // namespace

obj_n* obj_n::gameWithName(const char* path) {
  return page_content::makePageObject<obj_n>(path);
}

bool obj_n::createWithName(const char* path) {
  if (!path || !*path || !initWithFile(path)) return false;
  touchCount = 0;
  status = kHanging;
  scheduleUpdate();
  return true;
}

void obj_n::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void obj_n::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

engine::Rect obj_n::getRect() const {
  return page_content::centredBox(this);
}

bool obj_n::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

void obj_n::setStatus() {
  status = kFallingRubbable;
}

void obj_n::wobble() {
  runAction(engine::Sequence::create(
      engine::RotateBy::create(0.15f, -25.f), engine::RotateBy::create(0.15f, 25.f),
      engine::RotateBy::create(0.15f, -25.f), engine::RotateBy::create(0.15f, 15.f),
      engine::RotateBy::create(0.15f, 0.f)));
}

void obj_n::fall() {
  status = kFalling;
  stopAllActions();
  if (page_1* page = page_1::sharedpage_1()) page->dropObj(this);
}

bool obj_n::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A touch outside is claimed too, since moves arrive only for claimed touches: a finger can land
  // elsewhere and slide onto the fruit to rub it.
  if (status != kHanging || !containsTouchLocation(touch)) return true;
  if (getNumberOfRunningActions() == 0) wobble();
  ++touchCount;
  if (touchCount > kTapsToFall) {
    fall();
    return false;
  }
  return true;
}

// A touch that begins on a fresh hanging fruit counts as 1, so five moves over it reach 6 and make
// it fall.
void obj_n::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (status == kFalling || !containsTouchLocation(touch)) return;
  ++touchCount;
  if (getNumberOfRunningActions() == 0) wobble();
  if (touchCount >= kRubsToFall) fall();
}

void obj_n::onTouchEnded(engine::Touch*, engine::Event*) {
  if (status != kFalling) return;
  // After 0.3 s moves count again. The total is kept, so a fruit rubbed down at 6 calls fall()
  // again on the next move over it.
  runAction(page_content::delayed(0.3f, [this] { setStatus(); }));
}

void obj_n::update(float) {
  const engine::Vec2 p = getPosition();
  // The top edge has no margin, unlike the 100 points at the other three.
  if (p.x >= -100.f && p.x <= visibleSize.width + 100.f && p.y >= -100.f &&
      p.y <= visibleSize.height) {
    return;
  }
  if (page_1* page = page_1::sharedpage_1()) page->removeObj();
  page_content::leaveParent(this);
}
