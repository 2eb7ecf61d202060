/*
 * Shows the parents' information panel: a vertically scrolling column of pictures in the chosen
 * language, with link buttons placed among them. init sets the fixed background and the close
 * button, then createScroll fills the moving part. The panel shares state with index_page: isBusy
 * must be set there for the links to respond, and callbackClose clears it and the parentsLayer
 * pointer before removing the panel.
 */
#include "screens/parents.h"

#include <cstdio>
#include <cstring>

#include "core/Management.h"
#include "core/ScreenParts.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/ScrollView.h"
#include "screens/index_page.h"

namespace {

// A file name with exactly one %d for the language suffix, and the picture's height in the
// scrolling container. Heights count from the bottom, so the first entry, at 3512, is the top of
// the page.
struct Picture {
  const char* pattern;
  float y;
};
constexpr Picture kPictures[] = {
    {"img/parents/fire_parents1_%d.png", 3512.f}, {"img/parents/fire_parents2_%d.png", 3054.f},
    {"img/parents/fire_parents3_%d.png", 2176.f}, {"img/parents/fire_parents3_1_%d.png", 1596.f},
    {"img/parents/fire_parents4_%d.png", 1278.f}, {"img/parents/fire_parents5_%d.png", 460.f},
};

index_page* home() {
  return index_page::sharedindex_page();
}

}  // namespace

parents* parents::create() {
  return engine::createAutoreleased<parents>();
}

parents::~parents() {
  engine::log("parents::~parents()");
}

// Only languages 1 and 7 have a suffix of their own; the rest fall back to 0. Language 7 gives
// fire_parents1_7.png, language 3 gives fire_parents1_0.png.
int parents::languageSuffix(int language) {
  return language == 1 || language == 7 ? language : 0;
}

bool parents::init() {
  if (!engine::Layer::init()) return false;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  ScreenParts::addSprite(this, "img/logo/logo.png", {W / 2, H / 2}, 0);
  ScreenParts::addButton(
      this, "img/btn/btn_close.png", [this](engine::Ref* s) { callbackClose(s); }, {70.f, H - 55.f},
      12);
  ScreenParts::addSprite(this, "img/parents/fire_parents_gb.png", {W / 2, H / 2}, 0);
  createScroll();
  return true;
}

void parents::createScroll() {
  const float W = visibleSize.width;
  infoContainer = engine::Layer::create();
  infoContainer->setContentSize(engine::Size(W, kViewHeight));
  infoContainer->setAnchorPoint(engine::Vec2(0.f, 0.f));

  infoScrollView = engine::ScrollView::create(engine::Size(W, kViewHeight), infoContainer);
  infoScrollView->setContentSize(engine::Size(W, kContentHeight));
  infoScrollView->setContentOffset(engine::Vec2(0.f, kFirstOffset), false);
  infoScrollView->setDelegate(this);
  infoScrollView->setBounceable(true);
  infoScrollView->setAnchorPoint(engine::Vec2(0.f, 0.f));
  infoScrollView->setPosition(0.f, 0.f);
  infoScrollView->setClippingToBounds(true);
  infoScrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
  // At z 1 the page lies over both backgrounds at 0 and under the close button at 12, which stays
  // in place while the page scrolls.
  addChild(infoScrollView, 1);

  const int suffix =
      languageSuffix(engine::UserDefault::getInstance()->getIntegerForKey("language"));
  char name[128];
  std::memset(name, 0, sizeof name);
  for (const Picture& picture : kPictures) {
    std::snprintf(name, sizeof name, picture.pattern, suffix);
    ScreenParts::addSprite(infoContainer, name, {W / 2, picture.y}, 1);
  }

  reviewItem = ScreenParts::addButton(
      infoContainer, "img/parents/banner02.png", [this](engine::Ref* s) { callbackReview(s); },
      {W / 2 - 150.f, 830.f}, 12);
  appsItem = ScreenParts::addButton(
      infoContainer, "img/parents/banner01.png", [this](engine::Ref* s) { callbackapp(s); },
      {W / 2 + 150.f, 830.f}, 12);
  ScreenParts::addButton(
      infoContainer, "img/parents/parents_bt_facebook.png",
      [this](engine::Ref* s) { callbackface(s); }, {W / 2 - 100.f, 90.f}, 12);
  ScreenParts::addButton(
      infoContainer, "img/parents/parents_bt_home.png", [this](engine::Ref* s) { callbackhome(s); },
      {W / 2 + 100.f, 90.f}, 12);

  // Hides just the two banners; the two buttons at the bottom of the page stay.
  if (engine::UserDefault::getInstance()->getBoolForKey("ChinaMarket")) {
    if (reviewItem) reviewItem->setVisible(false);
    if (appsItem) appsItem->setVisible(false);
  }
}

// Common path of the four link buttons. It goes on only while the home screen exists and is marked
// busy, a mark that callbackClose removes, so a late tap after closing opens nothing. open is a
// plain function pointer, so the lambdas passed in cannot capture anything.
void parents::onLink(void (*open)()) {
  index_page* screen = home();
  if (!screen || !screen->isBusy) return;
  ScreenParts::playPop();
  open();
}

void parents::callbackReview(engine::Ref*) {
  onLink([] { Management::sharedManagement()->openReview(); });
}

void parents::callbackapp(engine::Ref*) {
  onLink([] { Management::sharedManagement()->openCompanyApp(); });
}

void parents::callbackface(engine::Ref*) {
  onLink([] { Management::sharedManagement()->openCompanyFace(); });
}

void parents::callbackhome(engine::Ref*) {
  onLink([] { Management::sharedManagement()->openCompanyHome(); });
}

// Releases the home screen before the panel goes: clearing isBusy lets the corner tab of
// parents_btn accept touches again, and parentsLayer is reset only if it still points here. The
// removal comes last because it may destroy this object.
void parents::callbackClose(engine::Ref*) {
  ScreenParts::playPop();
  if (index_page* screen = home()) {
    screen->isBusy = false;
    if (screen->parentsLayer == this) screen->parentsLayer = nullptr;
  }
  removeFromParentAndCleanup(true);
}

void parents::onExit() {
  unscheduleAllCallbacks();
  removeAllChildren();
  // These members point at nodes under the children just removed, so they are cleared together
  // with them.
  infoContainer = nullptr;
  infoScrollView = nullptr;
  reviewItem = nullptr;
  appsItem = nullptr;
  engine::Layer::onExit();
  engine::TextureCache::getInstance()->removeUnusedTextures();
}
