/*
 * A kernel of page 7: a sprite of the child's drawing that checks its position every frame while
 * it is loose. Once it has dropped below the screen and well past either side, it marks itself out
 * and hands itself to the live page's outBall, which parks it. isOut is the shared switch: page_7
 * sets it to 0 to release the kernel, and 1 keeps update idle.
 */
#include "story_1_9/page_7_obj.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/page_7.h"

namespace {

// How far below the screen, and beyond which side, a kernel counts as fallen out.
constexpr float kOutBelow = -100.f;
constexpr float kOutBeside = 300.f;

}  // namespace

page_7_obj* page_7_obj::gameWithName(const char* file) {
  return page_content::makePageObject<page_7_obj>(file);
}

// A null, empty or unloadable file makes this fail before the per-frame update is scheduled.
bool page_7_obj::createWithName(const char* file) {
  if (!file || !*file || !initWithFile(file)) return false;
  isOut = 0;
  scheduleUpdate();
  return true;
}

page_7_obj::~page_7_obj() {
  engine::log("page_7_obj::~page_7_obj(void)");
}

void page_7_obj::onEnter() {
  engine::Sprite::onEnter();
  // update needs this width for the right-hand limit.
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void page_7_obj::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

engine::Rect page_7_obj::getRect() const {
  return page_content::centredBox(this);
}

bool page_7_obj::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

// Declining the touch means its moves and end are not delivered here.
bool page_7_obj::onTouchBegan(engine::Touch*, engine::Event*) {
  return false;
}
void page_7_obj::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_7_obj::onTouchEnded(engine::Touch*, engine::Event*) {}

// Both limits must be passed. With a width of 1024, a kernel at (-310, -120) is out, while one at
// (500, -120) is left to go on falling.
void page_7_obj::update(float) {
  if (isOut == 1) return;
  const engine::Vec2 p = getPosition();
  if (!(p.y < kOutBelow)) return;
  if (p.x >= -kOutBeside && p.x <= visibleSize.width + kOutBeside) return;
  // Set before the call so that no later frame reports the same fall again.
  isOut = 1;
  if (page_7* page = page_7::sharedpage_7()) page->outBall(this);
}
