/*
 * A lizard that walks to an egg, driven by actions the page gives it, and can be slapped away with
 * a touch while it stands there. The page takes the start, stop and leave points from the static
 * functions here and must set side to match, because onTouchBegan compares the lizard's position
 * with the stop point of that side. A slap replaces the walk with a quick flight back out and sets
 * isDefended on the live page, which reads it when it checks the egg.
 */
#include "story_10_19/page_11_enemy.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "story_10_19/page_11.h"
#include "story_1_9/PageContent.h"

page_11_enemy* page_11_enemy::gameWithName(const char* image) {
  return page_content::makePageObject<page_11_enemy>(image);
}

bool page_11_enemy::createWithName(const char* image) {
  if (!image || !*image || !initWithFile(image)) return false;
  isHit = 0;
  const engine::Size size = getContentSize();
  slappedSprite = engine::Sprite::create("img/page/page_11/lizard_4.png");
  if (slappedSprite) {
    slappedSprite->setPosition(size.width / 2.f, size.height / 2.f);
    addChild(slappedSprite, 1);
    slappedSprite->setVisible(false);
  }
  return true;
}

page_11_enemy::~page_11_enemy() {
  engine::log("page_11_enemy::~page_11_enemy(void)");
}

void page_11_enemy::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void page_11_enemy::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_11_enemy::update(float) {}

engine::Rect page_11_enemy::getRect() const {
  return page_content::centredBox(this);
}

bool page_11_enemy::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

// For a page of 1024 by 768 the stops are (824, 384) for side 0, (112, 384) for side 1 and (822,
// 384) for side 2. The walk and the touch test both use this function, so both must pass the same
// size.
engine::Vec2 page_11_enemy::stopPoint(int side, const engine::Size& size) {
  const float y = size.height / 2.f;
  if (side == 1) return {size.width / 2.f - 400.f, y};
  if (side == 2) return {size.width / 2.f + 310.f, y};
  return {size.width - 200.f, y};
}

engine::Vec2 page_11_enemy::startPoint(int side, const engine::Size& size) {
  // Sides 0 and 1 come from 700 beyond their stop point, side 2 from its own place.
  const float y = size.height / 2.f + 200.f;
  // At a width of 1024, side 1 starts at 112 - 700 = -588, side 2 at 512 + 900 = 1412 and side 0
  // at 824 + 700 = 1524.
  if (side == 1) return {stopPoint(1, size).x - 700.f, y};
  if (side == 2) return {size.width / 2.f + 900.f, y};
  return {stopPoint(0, size).x + 700.f, y};
}

engine::Vec2 page_11_enemy::leavePoint(int side, const engine::Size& size) {
  return startPoint(side, size);
}

engine::Vec2 page_11_enemy::slapLeavePoint(int side, const engine::Size& size) {
  if (side == 2) return {size.width / 2.f + 1000.f, size.height / 2.f + 200.f};
  return startPoint(side, size);
}

bool page_11_enemy::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (isHit == 1 || !containsTouchLocation(touch)) return false;
  // Only a lizard that stands at its egg can be slapped: exactly there, not on its way.
  if (getPositionX() != stopPoint(side, visibleSize).x) return false;
  // This drops the rest of the walk with its RemoveSelf, so the flight below needs one of its own.
  stopAllActions();
  unscheduleAllCallbacks();
  // From here a lizard on its way out takes no second slap.
  isHit = 1;
  setOpacity(0);
  if (slappedSprite) slappedSprite->setVisible(true);
  page_content::playNumbered("snd/page_11/slap_%d.mp3", std::rand() % 2 + 1);
  page_content::playNumbered("snd/page_11/rizard_%d.mp3", std::rand() % 2 + 1);
  runAction(
      engine::Sequence::create(engine::MoveTo::create(0.5f, slapLeavePoint(side, visibleSize)),
                               engine::RemoveSelf::create()));
  if (page_11* page = page_11::sharedpage_11()) page->isDefended = true;
  return false;
}

void page_11_enemy::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_11_enemy::onTouchEnded(engine::Touch*, engine::Event*) {}
