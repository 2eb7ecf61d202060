/*
 * Hosts the drawing page, with or without a still picture shown first. Management's pageIdx
 * decides which: below 1 drawing is enabled at once, while from 1 up the drawing page waits above
 * the screen and createBG() shows the still with a start button. callBackDraw() then drops the
 * drawing page into view and enables it. Leaving the screen removes the children and clears the
 * pointers to them.
 */
#include "frame/page_main.h"

#include <cstdio>
#include <cstdlib>

#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "frame/page_draw.h"
#include "frame/page_list.h"

page_main* page_main::create() {
  return engine::createAutoreleased<page_main>();
}

engine::Scene* page_main::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (page_main* layer = create()) scene->addChild(layer);
  return scene;
}

page_main::~page_main() = default;

bool page_main::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  W = visible.width;
  H = visible.height;
  ScreenParts::addButton(
      this, "img/btn/btn_back.png", [this](engine::Ref* s) { callBackHome(s); },
      engine::Vec2(70.f, H - 53.f), 30);

  drawPage = page_draw::create();
  // A missing drawing page makes init() fail, whereas createBG() copes with a missing still or
  // start button.
  if (!drawPage) return false;
  addChild(drawPage, 100);
  if (Management::sharedManagement()->pageIdx < 1) {
    drawPage->isDrawEnabled = true;
  } else {
    // Parked one screen height up, the drawing page at z 100 doesn't cover the still at z 0 or the
    // buttons at z 30.
    drawPage->setPosition(engine::Vec2(0.f, H));
    createBG();
  }
  return true;
}

// With pageIdx 7 this loads img/still/page7_still.png; if that fails, the start button is still
// added.
void page_main::createBG() {
  char still[64];
  std::snprintf(still, sizeof still, "img/still/page%d_still.png",
                Management::sharedManagement()->pageIdx);
  stillPicture = engine::Sprite::create(still);
  if (stillPicture) {
    stillPicture->setPosition(engine::Vec2(W / 2, H / 2));
    addChild(stillPicture, 0);
  }
  engine::MenuItemImage* start = ScreenParts::addButton(
      this, "img/btn/btn_godraw.png", [this](engine::Ref* s) { callBackDraw(s); },
      engine::Vec2(W / 2, H / 2), 30);
  if (!start) return;
  // The button starts at zero size and pops in: a wait of 1 second, then 0.3 to grow to 1.2, 0.15
  // to dip to 0.95 and 0.15 to settle at 1.0, so 1.6 seconds in all.
  start->setScale(0.f);
  start->runAction(engine::Sequence::create(
      engine::DelayTime::create(1.f), engine::ScaleTo::create(0.3f, 1.2f),
      engine::ScaleTo::create(0.15f, 0.95f), engine::ScaleTo::create(0.15f, 1.0f)));
}

void page_main::onEnter() {
  engine::log("page_main::onEnter()");
  engine::Layer::onEnter();
  // Both listeners do nothing: the back key belongs to the drawing page above.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
  auto* keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
    engine::Layer::onKeyReleased(code, e);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void page_main::onExit() {
  engine::log("page_main::onExit()");
  stopAllActions();
  unscheduleAllCallbacks();
  // Removing the children first lets the cache purges below drop what only they were using.
  removeAllChildren();
  stillPicture = nullptr;
  drawPage = nullptr;
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
  engine::Layer::onExit();
}

void page_main::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_main::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_main::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

void page_main::callBackDraw(engine::Ref* sender) {
  // Hidden on the first tap, so the slide can't be started a second time.
  if (auto* button = dynamic_cast<engine::Node*>(sender)) button->setVisible(false);
  ScreenParts::playPop();
  if (drawPage) {
    drawPage->runAction(
        engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, engine::Vec2::ZERO)));
    // Drawing is enabled as the half-second slide begins, not when it lands.
    drawPage->isDrawEnabled = true;
  }
  ScreenParts::playMascotVoice(std::rand() % 6 + 1);
}

void page_main::callBackHome(engine::Ref*) {
  // Effects are stopped before the pop sound is played; the other way round the pop would be cut
  // off as well.
  engine::AudioEngine::getInstance()->stopAllEffects();
  ScreenParts::playPop();
  engine::Director::getInstance()->replaceScene(LoadingScene<page_list>::scene());
}
