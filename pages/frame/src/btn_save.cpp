/*
 * Turns a tab into a hold-to-save control: a touch on it starts a slide into the screen, and a
 * slide that runs to its end calls callBtn, which asks the drawing page to save. Lifting the
 * finger or leaving the tab earlier cancels the slide and sends the tab back. holdState (0 at
 * rest, 1 held) and isDone carry this state between the touch handlers.
 */
#include "frame/btn_save.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "frame/page_draw.h"

btn_save* btn_save::gameWithName(const std::string& name) {
  auto* tab = new btn_save();
  if (tab->createWithName(name)) {
    tab->autorelease();
    return tab;
  }
  delete tab;
  return nullptr;
}

btn_save::~btn_save() = default;

bool btn_save::createWithName(const std::string& name) {
  engine::Sprite::init();
  // A missing picture still makes a (zero-sized) tab.
  initWithFile(name);
  holdState = 0;
  isDone = false;
  return true;
}

void btn_save::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  // Not swallowed: the drawing page's own listener sees the same touches.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void btn_save::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

// Centred on the origin because containsTouchLocation measures the touch from the anchor point;
// this fits a sprite anchored in its middle.
engine::Rect btn_save::getRect() const {
  const engine::Size size = getBoundingBox().size;
  return engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

bool btn_save::containsTouchLocation(engine::Touch* touch) const {
  return getRect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool btn_save::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (isDone || holdState == 1) return false;
  // Until the 201st stamp the tab is hidden, yet its lower edge lies on the screen; a hidden
  // tab must not save a drawing the child cannot see a way to save.
  if (!isVisible()) return true;
  if (holdState == 0 && containsTouchLocation(touch)) {
    engine::AudioEngine::getInstance()->playEffect("snd/sfx/pop_small.wav", false, 1.f, 0.f, 1.f);
    holdState = 1;
    // A slide back may still be running from an earlier release; it would pull against the new
    // move.
    stopAllActions();
    unscheduleAllCallbacks();
    runAction(engine::Sequence::create(
        engine::MoveTo::create(
            kSlideSeconds, engine::Vec2(visibleSize.width / 2 + 447.f, visibleSize.height - 270.f)),
        engine::CallFunc::create([this] { callBtn(); })));
  }
  return true;
}

void btn_save::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (!isDone && holdState == 1 && !containsTouchLocation(touch)) slideBack();
}

void btn_save::onTouchEnded(engine::Touch*, engine::Event*) {
  if (!isDone && holdState == 1) slideBack();
}

// Stopping the actions also drops the pending callBtn at the end of the slide, so an early release
// saves nothing.
void btn_save::slideBack() {
  holdState = 0;
  stopAllActions();
  unscheduleAllCallbacks();
  runAction(engine::MoveTo::create(
      kBackSeconds, engine::Vec2(visibleSize.width / 2 + 447.f, visibleSize.height + 150.f)));
}

void btn_save::callBtn() {
  // Set before the save starts, so the finger lifting afterwards cannot slide the tab back and a
  // second touch is refused.
  isDone = true;
  if (page_draw* page = page_draw::sharedpage_draw()) page->callsave();
}
