/*
 * Shows a scrolling grid of flags and stores the chosen one. The dimming layer carries the scroll
 * view and drops in from above, while the close button sits on the popup itself and stays put.
 * Each flag's tag holds its number, which callbackflag() saves under "nation" before it calls the
 * registered reset function and closes. Both ways out end in dismiss(), which lowers the shared
 * popupShown flag that show() raised.
 */
#include "core/popup_flag.h"

#include <cstdio>

#include "core/Management.h"
#include "core/ScrollMenu.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"

namespace {
// Made on first use and never deleted, so it stays valid until the process ends, whatever the
// order of static destruction.
std::function<void()>& editorResetNation() {
  static auto* f = new std::function<void()>();
  return *f;
}
}  // namespace

popup_flag* popup_flag::create() {
  return engine::createRetained<popup_flag>();
}

popup_flag::~popup_flag() {
  engine::log("popup_flag::~popup_flag()");
}

bool popup_flag::init() {
  return PopupFrame::init();
}

// One slot serves every popup: a new function replaces the old one, and an empty one makes
// callbackflag() skip the call.
void popup_flag::setEditorResetNation(std::function<void()> resetNation) {
  editorResetNation() = std::move(resetNation);
}

// Fills rows left to right, top to bottom. With w = 1080, n = 0 gives (84, 1750) and n = kColumns
// starts the next row at (84, 1610).
engine::Vec2 popup_flag::flagPosition(int n, float w) {
  int row = n / kColumns;
  int column = n % kColumns;
  return {w / 2 - 456 + 130 * column, 1750.f - 140 * row};
}

void popup_flag::show() {
  engine::log("popup_flag::show()");
  Management::sharedManagement()->popupShown = true;
  engine::Size win = engine::Director::getInstance()->getWinSize();
  const float w = win.width, h = win.height;

  engine::LayerColor* dark = darkLayer(150);
  dark->setPosition(0, h);
  addChild(dark, 1);

  if (auto* close = buttonOrBlank("img/btn/btn_close.png",
                                  [this](engine::Ref* sender) { callbackclose(sender); })) {
    engine::Menu* menu = engine::Menu::create(close);
    addChild(menu, 12);
    menu->setPosition(70, h - 55);
  }

  content_ = engine::Layer::create();
  content_->setContentSize(engine::Size(w, h));
  content_->setAnchorPoint(engine::Vec2(0, 0));
  scrollView_ = engine::ScrollView::create(engine::Size(w, h), content_);
  scrollView_->setContentSize(engine::Size(w, kContentHeight));
  scrollView_->setDelegate(this);
  scrollView_->setBounceable(true);
  scrollView_->setPosition(0, 0);
  scrollView_->setClippingToBounds(true);
  scrollView_->setDirection(engine::ScrollView::Direction::VERTICAL);
  // The top of the grid shows first.
  scrollView_->setContentOffset(engine::Vec2(0, -(kContentHeight - h)), false);
  dark->addChild(scrollView_, 5);

  for (int n = 0; n < kFlagCount; ++n) {
    char name[128];
    std::snprintf(name, sizeof name, "img/flag/icon_flag_%d.png", n);
    auto* item = buttonOrBlank(name, [this](engine::Ref* sender) { callbackflag(sender); });
    // A flag without a button leaves a gap; the others keep their places because the position
    // follows n.
    if (!item) continue;
    item->setScale(1.3f);
    item->setTag(n);
    ScrollMenu* menu = ScrollMenu::create(item);
    menu->setPosition(flagPosition(n, w));
    content_->addChild(menu, 5);
  }

  dark->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.4f, engine::Vec2(0, 0))));
  addToCreationScene();
}

void popup_flag::callbackclose(engine::Ref*) {
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/pop_small.wav", false, 1, 0, 1);
  dismiss();
}

void popup_flag::callbackflag(engine::Ref* sender) {
  int n = static_cast<engine::Node*>(sender)->getTag();
  engine::log("[%d]", n);
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/pop_small.wav", false, 1, 0, 1);
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  // Saved before the reset function runs, so the new number is there if it reads the setting.
  settings->setIntegerForKey("nation", n);
  settings->flush();
  // Only the avatar editor opens the chooser, but it may have gone in the meantime.
  if (editorResetNation()) editorResetNation()();
  dismiss();
}

void popup_flag::dismiss() {
  Management::sharedManagement()->popupShown = false;
  // Cleared so that no stale pointer remains once the base has taken the popup down.
  content_ = nullptr;
  scrollView_ = nullptr;
  PopupFrame::dismiss();
}
