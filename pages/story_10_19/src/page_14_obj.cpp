/*
 * Makes a sprite that the player rubs away. It refuses touches for its first second, then counts
 * the touch moves that land inside its rectangle, and once there are enough it tells page_14
 * through cleanSp and removes itself. stampStatus carries this one-way path from kNew through
 * kRubbable to kWiped, and the handlers for touch begin and touch move both test it.
 */
#include "story_10_19/page_14_obj.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "story_10_19/page_14.h"
#include "story_1_9/PageContent.h"

page_14_obj* page_14_obj::gameWithName(const char* path) {
  return page_content::makePageObject<page_14_obj>(path);
}

bool page_14_obj::createWithName(const char* path) {
  if (!path || !*path || !initWithFile(path)) return false;
  stampStatus = kNew;
  rubCount = 0;
  runAction(engine::Sequence::create(engine::DelayTime::create(1.f),
                                     engine::CallFunc::create([this] { setStatus(); })));
  return true;
}

page_14_obj::~page_14_obj() {
  engine::log("page_14_obj::~page_14_obj(void)");
}

void page_14_obj::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void page_14_obj::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_14_obj::update(float) {}

engine::Rect page_14_obj::getRect() const {
  return page_content::centredBox(this);
}

bool page_14_obj::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

void page_14_obj::setStatus() {
  stampStatus = kRubbable;
}

bool page_14_obj::onTouchBegan(engine::Touch*, engine::Event*) {
  return stampStatus == kRubbable;
}

void page_14_obj::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (stampStatus != kRubbable || !containsTouchLocation(touch)) return;
  ++rubCount;
  // The test is strictly greater, so the wipe comes on move kRubsToWipe + 1; moves outside the
  // rectangle add nothing.
  if (rubCount <= kRubsToWipe) return;
  stampStatus = kWiped;
  if (page_14* page = page_14::sharedpage_14()) page->cleanSp();
  // Removal comes last because it may free this object, so no member may be touched after it.
  removeFromParentAndCleanup(true);
}

void page_14_obj::onTouchEnded(engine::Touch*, engine::Event*) {}
