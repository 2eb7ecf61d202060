/*
 * Lays the back and album buttons over a screen and, after a delay, may announce a new Vumbo.
 * init() builds the buttons and queues the check, which reads the stored draw counter and language
 * to decide whether to show a popup and with which text. Both buttons leave by replacing the whole
 * scene, one for the page list and one for my_cloud.
 */
#include "frame/page_ui.h"

#include "core/LoadingScene.h"
#include "core/ScreenParts.h"
#include "core/ScreenRoute.h"
#include "core/popup_getvumbo.h"
#include "core/popup_message.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/textures/TextureCache.h"
#include "frame/page_list.h"

page_ui* page_ui::create() {
  return engine::createAutoreleased<page_ui>();
}

bool page_ui::init() {
  if (!engine::Layer::init()) return false;
  engine::log("- - - - - - - - - - -page_ui::init() ");
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  backItem = ScreenParts::addButton(
      this, "img/btn/btn_back.png", [this](engine::Ref* s) { callBackHome(s); },
      engine::Vec2(70.f, H - 53.f), 12);
  albumItem = ScreenParts::addButton(
      this, "img/btn/btn_mypage.png", [this](engine::Ref* s) { callBackAlbum(s); },
      engine::Vec2(W - 70.f, H - 55.f), 12);
  // The check runs once for each layer, kNoticeDelay after the sequence starts. The callback
  // captures this, so it must not outlive the layer.
  runAction(engine::Sequence::create(engine::DelayTime::create(kNoticeDelay),
                                     engine::CallFunc::create([this] { chekGetVumbo(); })));
  return true;
}

void page_ui::onEnter() {
  engine::log("page_ui::onEnter()");
  engine::Layer::onEnter();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
}

void page_ui::onExit() {
  unscheduleAllCallbacks();
  // The buttons are removed before the texture purge, so their textures can go too; both pointers
  // are then cleared because the nodes may no longer exist.
  removeAllChildren();
  backItem = nullptr;
  albumItem = nullptr;
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::Layer::onExit();
}

void page_ui::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_ui::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_ui::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

// Due at multiples of 3 up to 240, and 0 counts as one. 240 passes with 240 / 3 = 80, 241 fails on
// the remainder, and 243 fails because 243 / 3 = 81.
bool page_ui::isNoticeDue(int draw) {
  return draw / 3 <= 80 && draw % 3 == 0;
}

// Only codes 1 and 2 have their own text; any other code gets English.
const char* page_ui::noticeText(int language) {
  switch (language) {
    case 1:
      return "새로운 붐보가 별에 찾아 왔어요!";
    case 2:
      return "新一代文宝来星球了!";
    default:
      return "Oh! New Vumbo is coming!";
  }
}

// Reads the counter without changing it, so another layer opened at the same count shows the
// notice again.
void page_ui::chekGetVumbo() {
  auto* settings = engine::UserDefault::getInstance();
  if (!isNoticeDue(settings->getIntegerForKey("draw"))) return;
  popup_getvumbo* popup = popup_getvumbo::create();
  if (!popup) return;
  // The text is filled in before show(), so the popup has it when it is put on screen.
  popup->text = noticeText(settings->getIntegerForKey("language"));
  popup->show();
}

void page_ui::callBackHome(engine::Ref*) {
  engine::log("page_list::callBackHome");
  ScreenParts::playPop();
  engine::Director::getInstance()->replaceScene(LoadingScene<page_list>::scene());
}

void page_ui::callBackAlbum(engine::Ref*) {
  engine::log("page_list::callBackAlbum");
  ScreenParts::playPop();
  engine::Director::getInstance()->replaceScene(
      ScreenRoute::bridgeScene<ScreenRoute::Target::my_cloud>());
}

// Either answer just closes the popup; a null popup is accepted and only the sound plays.
void page_ui::popup_message_onClickOk(popup_message* popup, int) {
  ScreenParts::playPop();
  if (popup) popup->dismiss();
}

void page_ui::popup_message_onClickCancel(popup_message* popup, int) {
  ScreenParts::playPop();
  if (popup) popup->dismiss();
}
