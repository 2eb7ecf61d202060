#include "frame/page_main.h"

#include <cstdio>
#include <cstdlib>

#include "core/Management.h"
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
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "frame/page_draw.h"

namespace {

constexpr const char* kPopSound = "snd/sfx/pop_small.wav";

engine::MenuItemImage* addButton(engine::Node* parent, const char* picture,
                                 const engine::MenuItem::Callback& callback,
                                 const engine::Vec2& at) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, callback);
  if (!item) return nullptr;
  engine::Menu* menu = engine::Menu::createWithItem(item);
  menu->setPosition(at);
  parent->addChild(menu, 30);
  return item;
}

}  // namespace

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
  addButton(
      this, "img/btn/btn_back.png", [this](engine::Ref* s) { callBackHome(s); },
      engine::Vec2(70.f, H - 53.f));

  drawPage = page_draw::create();
  if (!drawPage) return false;
  addChild(drawPage, 100);
  if (Management::sharedManagement()->pageIdx < 1) {
    drawPage->isDrawEnabled = true;
  } else {
    drawPage->setPosition(engine::Vec2(0.f, H));
    createBG();
  }
  return true;
}

void page_main::createBG() {
  char still[64];
  std::snprintf(still, sizeof still, "img/still/page%d_still.png",
                Management::sharedManagement()->pageIdx);
  stillPicture = engine::Sprite::create(still);
  if (stillPicture) {
    stillPicture->setPosition(engine::Vec2(W / 2, H / 2));
    addChild(stillPicture, 0);
  }
  engine::MenuItemImage* start = addButton(
      this, "img/btn/btn_godraw.png", [this](engine::Ref* s) { callBackDraw(s); },
      engine::Vec2(W / 2, H / 2));
  if (!start) return;
  start->setScale(0.f);
  start->runAction(engine::Sequence::create(
      engine::DelayTime::create(1.f), engine::ScaleTo::create(0.3f, 1.2f),
      engine::ScaleTo::create(0.15f, 0.95f), engine::ScaleTo::create(0.15f, 1.0f)));
}

void page_main::onEnter() {
  engine::log("page_main::onEnter()");
  engine::Layer::onEnter();
  // Both listeners do nothing: the back key belongs to the drawing page above.
  auto* touches = engine::EventListenerTouchAllAtOnce::create();
  touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
    onTouchesBegan(t, e);
  };
  touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
    onTouchesMoved(t, e);
  };
  touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
    onTouchesEnded(t, e);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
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
  if (auto* button = dynamic_cast<engine::Node*>(sender)) button->setVisible(false);
  engine::AudioEngine::getInstance()->playEffect(kPopSound, false, 1.f, 0.f, 1.f);
  if (drawPage) {
    drawPage->runAction(
        engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, engine::Vec2::ZERO)));
    drawPage->isDrawEnabled = true;
  }
  char voice[64];
  std::snprintf(voice, sizeof voice, "snd/voice/vumbo_%d.mp3", std::rand() % 6 + 1);
  engine::AudioEngine::getInstance()->playEffect(voice, false, 1.f, 0.f, 1.f);
}

void page_main::callBackHome(engine::Ref*) {
  engine::AudioEngine::getInstance()->stopAllEffects();
  engine::AudioEngine::getInstance()->playEffect(kPopSound, false, 1.f, 0.f, 1.f);
  // The page list is not part of the build yet; the road back to it ends here until it is.
  engine::log("page_main::callBackHome: no page list to go back to yet");
}
