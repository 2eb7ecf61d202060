/*
 * Shows a single poster as a popup: a touch that ends on the popup opens Tavik, and a button
 * closes it. show() picks the poster by the stored language, starts it beyond the screen's height
 * and lets it bounce to the centre in 0.8 seconds. If the poster is missing, only that slide is
 * skipped.
 */
#include "screens/tavik_detail.h"

#include "core/Management.h"
#include "core/ScreenParts.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

tavik_detail* tavik_detail::create() {
  return engine::createRetained<tavik_detail>();
}

tavik_detail::~tavik_detail() {
  engine::log("tavik_detail::~tavik_detail()");
}

bool tavik_detail::init() {
  return PopupFrame::init();
}

void tavik_detail::show() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float W = win.width;
  const float H = win.height;
  addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 100), W, H));
  // Language 1 selects the Korean poster; other values fall back to the default one.
  const bool korean = engine::UserDefault::getInstance()->getIntegerForKey("language") == 1;
  posterSprite = ScreenParts::addSprite(
      this, korean ? "img/moreapps/1500x768_1.png" : "img/moreapps/1500x768_0.png",
      {W / 2, H + 768.f}, 10);
  ScreenParts::addButton(
      this, "img/moreapps/x.png", [this](engine::Ref* s) { tavik_detail_onClose(s); },
      {W - 60.f, H - 60.f}, 12);
  if (posterSprite) {
    posterSprite->runAction(
        engine::EaseBounceOut::create(engine::MoveTo::create(0.8f, engine::Vec2(W / 2, H / 2))));
  }
  addToCreationScene();
}

void tavik_detail::onTouchEnded(engine::Touch*, engine::Event*) {
  // Wherever the touch ends, even on the close button: only its start decides.
  Management::sharedManagement()->openTavik();
}

void tavik_detail::tavik_detail_onClose(engine::Ref*) {
  ScreenParts::playPop();
  // Cleared before dismiss(), so this member no longer points at the poster once the popup goes.
  posterSprite = nullptr;
  dismiss();
}
