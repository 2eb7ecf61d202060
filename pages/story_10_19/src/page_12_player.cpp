/*
 * Supplies the boy sprite of page 12, whose only movement of its own is a steady sink. The page
 * steers it from outside through playState and isFalling, and update lowers it only while both are
 * nonzero. Its touch handlers claim nothing, so taps are left to the page.
 */
#include "story_10_19/page_12_player.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "story_1_9/PageContent.h"

page_12_player* page_12_player::gameWithName(const char* image) {
  return page_content::makePageObject<page_12_player>(image);
}

bool page_12_player::createWithName(const char* image) {
  // A null or empty path is refused before initWithFile sees it, and the fields are set only on
  // success.
  if (!image || !*image || !initWithFile(image)) return false;
  playState = 0;
  scheduleUpdate();
  isFalling = 0;
  return true;
}

page_12_player::~page_12_player() {
  engine::log("page_12_player::~page_12_player(void)");
}

void page_12_player::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void page_12_player::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_12_player::update(float) {
  // The step is per frame and ignores the elapsed time, so the falling speed follows the frame
  // rate.
  if (playState != 0 && isFalling != 0) setPositionY(getPositionY() - kSinkPerFrame);
}

engine::Rect page_12_player::getRect() const {
  return page_content::centredBox(this);
}

bool page_12_player::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

bool page_12_player::onTouchBegan(engine::Touch*, engine::Event*) {
  return false;
}

void page_12_player::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_12_player::onTouchEnded(engine::Touch*, engine::Event*) {}
