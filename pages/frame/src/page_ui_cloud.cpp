#include "frame/page_ui_cloud.h"

#include "core/popup_message.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "gallery/my_cloud.h"

namespace {

page_ui_cloud* live = nullptr;
constexpr const char* kPopSound = "snd/sfx/pop_small.wav";

}  // namespace

page_ui_cloud* page_ui_cloud::create() {
  return engine::createAutoreleased<page_ui_cloud>();
}

page_ui_cloud* page_ui_cloud::sharedpage_ui_cloud() {
  return live;
}

page_ui_cloud::~page_ui_cloud() {
  if (live == this) live = nullptr;
}

bool page_ui_cloud::init() {
  if (!engine::Layer::init()) return false;
  live = this;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  alreadyGive = false;
  isPopup = false;
  deleteStep = 1;
  _popup_auto = nullptr;
  if (my_cloud::sharedmy_cloud()) {
    // Only the own-pictures list may delete; the delete question comes with the gallery.
    trashButton = engine::MenuItemImage::create("img/btn/btn_trash.png", "img/btn/btn_trash.png",
                                                [](engine::Ref*) {});
    if (trashButton) {
      engine::Menu* menu = engine::Menu::createWithItem(trashButton);
      menu->setPosition(visibleSize.width - 70.f, visibleSize.height - 55.f);
      addChild(menu, 12);
    }
  }
  return true;
}

void page_ui_cloud::onExit() {
  if (live == this) live = nullptr;
  engine::Layer::onExit();
}

void page_ui_cloud::setSnapshotControlsVisible(bool visible) {
  if (my_cloud::sharedmy_cloud()) {
    if (trashButton) trashButton->setVisible(visible);
  } else {
    if (heartLabel) heartLabel->setVisible(visible);
    if (heartButton) heartButton->setVisible(visible);
  }
  if (dateLabel) dateLabel->setVisible(visible);
}

void page_ui_cloud::hiddenUI() {
  setSnapshotControlsVisible(false);
}

void page_ui_cloud::showUI() {
  setSnapshotControlsVisible(true);
}

void page_ui_cloud::popup_message_onClickOk(popup_message* popup, int) {
  engine::AudioEngine::getInstance()->playEffect(kPopSound);
  if (popup) popup->dismiss();
}

void page_ui_cloud::popup_message_onClickCancel(popup_message* popup, int) {
  engine::AudioEngine::getInstance()->playEffect(kPopSound);
  if (popup) popup->dismiss();
}
