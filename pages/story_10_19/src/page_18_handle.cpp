/*
 * Runs a crank that can be turned only while its knob is lit. setCoin lights the knob; the next
 * touch on the handle spins it once, puts the knob out and calls Gatcha on the live page. The
 * knob's opacity is the only record that a turn is available, so one lighting pays for one turn.
 */
#include "story_10_19/page_18_handle.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/AudioEngine.h"
#include "story_10_19/page_18.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr uint8_t kLit = 255;
constexpr float kTurn = 2.5f;
constexpr float kKnobOffAfter = 0.55f;

}  // namespace

page_18_handle* page_18_handle::gameWithName(const char* name) {
  return page_content::makePageObject<page_18_handle>(name);
}

bool page_18_handle::createWithName(const char* name) {
  if (!name || !*name || !initWithFile(name)) return false;
  handleKnob = engine::Sprite::create("img/page/page_18/page18_2_2.png");
  if (handleKnob) {
    const engine::Size size = getContentSize();
    handleKnob->setPosition(size.width / 2.f, size.height / 2.f);
    // Starting dark makes onTouchBegan refuse touches until setCoin has run.
    handleKnob->setOpacity(0);
    addChild(handleKnob, 0);
  }
  return true;
}

void page_18_handle::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, true), this);
}

void page_18_handle::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

engine::Rect page_18_handle::getRect() const {
  const engine::Size box = getBoundingBox().size;
  // Reaches a full box width and height to each side of the anchor, so the handle is easier to
  // hit: a 100 x 80 box answers from -100 to 100 across and -80 to 80 up.
  return engine::Rect(-box.width, -box.height, 2.f * box.width, 2.f * box.height);
}

bool page_18_handle::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

void page_18_handle::setCoin() {
  if (!handleKnob) return;
  handleKnob->runAction(
      engine::Sequence::create(engine::DelayTime::create(0.35f), engine::FadeIn::create(0.f)));
}

bool page_18_handle::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The knob stays lit for 0.55 s after a touch, so opacity alone would let a second touch
  // through; the running-action test blocks it until the 2.5 s turn is over.
  if (!handleKnob || handleKnob->getOpacity() != kLit || getNumberOfRunningActions() != 0 ||
      !containsTouchLocation(touch)) {
    return false;
  }
  engine::log("page_18_handle::onTouchBegan");
  engine::AudioEngine::getInstance()->playEffect("snd/page_18/gatcha.mp3");
  runAction(engine::RotateBy::create(kTurn, 360.f));
  handleKnob->runAction(engine::Sequence::create(engine::DelayTime::create(kKnobOffAfter),
                                                 engine::FadeOut::create(0.f)));
  if (page_18* page = page_18::sharedpage_18()) page->Gatcha();
  return true;
}

void page_18_handle::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_18_handle::onTouchEnded(engine::Touch*, engine::Event*) {}
