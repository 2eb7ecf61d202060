/*
 * Gives popups a base layer that catches touches, lies on top of a scene and can close itself.
 * init() remembers the running scene, addToCreationScene() attaches the popup there, and dismiss()
 * detaches it, tells the handler and gives up a reference. The other helpers build pictures,
 * buttons and entry animations.
 */
#include "core/PopupFrame.h"

#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

bool PopupFrame::init() {
  if (!engine::Layer::init()) return false;
  creationScene_ = engine::Director::getInstance()->getRunningScene();

  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, true), this);
  return true;
}

// Must be the last use of the popup, since release() at the end may delete it.
void PopupFrame::dismiss() {
  removeAllChildrenWithCleanup(true);
  removeFromParentAndCleanup(true);
  if (dismissHandler_) {
    // Moved to a local first, so a handler that sets or clears the handler does not destroy the
    // function while it runs.
    auto handler = std::move(dismissHandler_);
    dismissHandler_ = nullptr;
    handler(this);
  }
  release();
}

void PopupFrame::setDismissHandler(std::function<void(PopupFrame*)> handler) {
  dismissHandler_ = std::move(handler);
}

// Claiming the touch is what keeps it from the screen below.
bool PopupFrame::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void PopupFrame::onTouchMoved(engine::Touch*, engine::Event*) {}

void PopupFrame::onTouchEnded(engine::Touch*, engine::Event*) {}

void PopupFrame::addToCreationScene() {
  engine::Scene* scene = creationScene_;
  // With no scene at creation, the one running now is used; without either, the popup stays
  // unattached.
  if (!scene) scene = engine::Director::getInstance()->getRunningScene();
  if (scene) scene->addChild(this, kTopZOrder);
}

engine::Sprite* PopupFrame::spriteOrBlank(const std::string& file) {
  if (engine::Sprite* s = engine::Sprite::create(file)) return s;
  return engine::Sprite::create(kBlankPicture);
}

engine::MenuItemImage* PopupFrame::buttonOrBlank(const std::string& file,
                                                 const engine::MenuItem::Callback& callback) {
  if (auto* item = engine::MenuItemImage::create(file, file, callback)) return item;
  return engine::MenuItemImage::create(kBlankPicture, kBlankPicture, callback);
}

engine::LayerColor* PopupFrame::darkLayer(uint8_t alpha) {
  engine::Size win = engine::Director::getInstance()->getWinSize();
  return engine::LayerColor::create(engine::Color4B(0, 0, 0, alpha), win.width, win.height);
}

void PopupFrame::popIn(engine::Node* node) {
  // Both start values are needed, because the actions just run towards full size and full opacity.
  node->setScale(0.5f);
  node->setOpacity(0);
  node->runAction(
      engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f)),
                            engine::FadeIn::create(0.3f)));
}

// Only the end point is fixed, at the screen centre; the node's position before the call decides
// where the fall begins.
void PopupFrame::dropIn(engine::Node* node) {
  engine::Size win = engine::Director::getInstance()->getWinSize();
  node->runAction(engine::EaseBounceOut::create(
      engine::MoveTo::create(0.5f, engine::Vec2(win.width / 2, win.height / 2))));
}
