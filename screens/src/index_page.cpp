/*
 * Builds the home screen and turns its taps into scene changes, the parents page or popups. init
 * records the page in s_live, starts the music and has createBG lay out the pictures, the buttons
 * and the pulsing planet. isBusy is the shared gate: the handlers that leave for another scene or
 * open the parents page return at once while it is set. Popups are held in popups_, so that onExit
 * can close those still open before the page goes.
 */
#include "screens/index_page.h"

#include <cstdlib>

#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "core/popup_alert.h"
#include "core/popup_message.h"
#include "core/promoRotation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/addons/SkeletonAnimation.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/page_list.h"
#include "gallery/award_cloud.h"
#include "gallery/world_cloud.h"
#include "screens/myPlanet.h"
#include "screens/parents.h"
#include "screens/parents_btn.h"

namespace {

constexpr int kBackKey = 6;
constexpr const char* kPlanetPicture = "img/myplanet/planet/11.png";

// Set by init and cleared by onExit or the destructor, but just when it still points at the page
// that is going. If one home page replaces another, the new one may have registered before the old
// one leaves, and an unconditional clear would wipe the newer pointer.
index_page* s_live = nullptr;

int language() {
  return engine::UserDefault::getInstance()->getIntegerForKey("language");
}

void replaceScene(engine::Scene* scene) {
  engine::Director::getInstance()->replaceScene(scene);
}

}  // namespace

index_page* index_page::create() {
  return engine::createAutoreleased<index_page>();
}

engine::Scene* index_page::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (index_page* layer = create()) scene->addChild(layer);
  return scene;
}

index_page* index_page::sharedindex_page() {
  return s_live;
}

index_page::~index_page() {
  if (s_live == this) s_live = nullptr;
}

// Numbers 1 to 4 have their own text; any other number, such as 0 or 6, gets the English one.
const char* index_page::exitQuestion(int language) {
  switch (language) {
    case 1:
      return "정말 종료 하시겠습니까?";
    case 2:
      return "确定要结束程序吗?";
    case 3:
      return "確定要結束程序嗎?";
    case 4:
      return "Willst du das Spiel verlassen?";
    default:
      return "Are you sure want to exit?";
  }
}

const char* index_page::offlineNotice(int language) {
  switch (language) {
    case 1:
      return "인터넷에 연결되지 않으면\n이미지 저장, 조회가 불가능 합니다. ㅠㅠ";
    case 2:
      return "网络未链接的情况下不可以储存和查看图片.";
    case 3:
      return "網絡未鏈接的情況下不可以儲存和查看圖片.";
    case 4:
      return "Das Internet muss zum Speichern\nund Ansehen von Zeichnungen verbunden sein.";
    default:
      return "Internet must be connected to save and look at your drawings. ;(";
  }
}

bool index_page::init() {
  if (!engine::Layer::init()) return false;
  isBusy = false;
  s_live = this;
  visibleSize = engine::Director::getInstance()->getVisibleSize();

  // The title's music, which then goes on without a break.
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  if (!audio->isBackgroundMusicPlaying()) {
    audio->playBackgroundMusic("snd/bgm/vumbo_intro.mp3", true);
    audio->setBackgroundMusicVolume(0.4f);
  }

  createBG();

  // Read once, while the page is built: a connection that changes later neither adds nor removes
  // this button.
  if (!Management::sharedManagement()->isOnline) {
    ScreenParts::addButton(
        this, "img/btn/btn_wife_uncnt.png", [this](engine::Ref* s) { callbackWifi(s); },
        {70.f, visibleSize.height - 45.f}, 12);
  }
  return true;
}

void index_page::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  ScreenParts::addSprite(this, "img/index/intro_bg.png", {W / 2, H / 2}, 10);
  ScreenParts::addSprite(this, "img/list_page/bg.png", {W / 2, H / 2}, 0);
  ScreenParts::addSprite(this, "img/myplanet/space.png", {W / 2, H / 2 - 50.f}, 1);

  planetSprite = ScreenParts::addSprite(this, kPlanetPicture, {W / 2, H / 2 - 60.f}, 5);
  if (planetSprite) {
    planetSprite->setRotation(180.f);
    planetSprite->setScale(0.21f);
    // One pulse takes 4 s: 2 s up to 0.215 and 2 s back to 0.21, the scale set above, so the loop
    // has no jump.
    planetSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(2.f, 0.215f), engine::ScaleTo::create(2.f, 0.21f))));
    if (engine::SkeletonAnimation* animation = engine::SkeletonAnimation::createWithJsonFile(
            "img/myplanet/planet merge.json", "img/myplanet/planet merge.atlas", 1.0f)) {
      const engine::Size planet = planetSprite->getContentSize();
      // The offset is in the planet's own coordinates and so is scaled and turned with it. At
      // scale 0.21, 835 and 820 become about 175 and 172 in the page, and the half turn points
      // them right and up instead of left and down.
      animation->setPosition(planet.width / 2 - 835.f, planet.height / 2 - 820.f);
      animation->setScale(1.0f);
      planetSprite->addChild(animation, 1);
      animation->setAnimation(0, "animation", true);
    }
  }

  if (auto* draw = ScreenParts::addButton(
          this, "img/index/btn_draw.png", [this](engine::Ref* s) { callBackDraw(s); },
          {W / 2 - 350.f, H / 2 - 35.f}, 11)) {
    // The button's parent is the menu that wraps it; callBackDraw needs that menu to switch the
    // button off.
    drawMenu = static_cast<engine::Menu*>(draw->getParent());
  }
  if (auto* share = ScreenParts::addButton(
          this, "img/index/btn_share.png", [this](engine::Ref* s) { callBackCloud(s); },
          {W / 2 + 350.f, H / 2 - 35.f}, 11)) {
    shareMenu = static_cast<engine::Menu*>(share->getParent());
  }
  ScreenParts::addSprite(this, "img/index/btn_edit.png", {W / 2 + 215.f, H / 2 - 190.f}, 11);
  ScreenParts::addButton(
      this, "img/award/mainprize.png", [this](engine::Ref* s) { callBackAwardList(s); },
      {W - 60.f, H - 80.f}, 11);

  // gameWithName gives a tab even without its picture, so no null check is needed. It starts below
  // the bottom edge and lies above the other buttons, at z-order 20 against their 11 and 12.
  parents_btn* tab = parents_btn::gameWithName("img/btn/btn_forparents.png");
  tab->setPosition(W - 200.f, -250.f);
  addChild(tab, 20);

  if (auto* planetTarget = ScreenParts::addButton(
          this, "img/index/miniprofile/o.png", [this](engine::Ref* s) { callBackMyCloud(s); },
          {W / 2, H / 2 - 50.f}, 11)) {
    // Fully transparent but still tappable: it makes the planet's middle a button that opens
    // myPlanet.
    planetTarget->setOpacity(0);
  }

  Management* management = Management::sharedManagement();
  // The first home page of a run reports the start, plans the offline notice and sets up the ads,
  // then returns, so promoRotation::apply runs from the second visit on. The ad-free window skips
  // the ad set-up and the rotation alike.
  if (management->isFirst) {
    engine::log("Management::sharedManagement()->isFirst");
    management->sendAnalysisEventAndroidStart();
    management->isFirst = false;
    if (!management->isOnline) {
      runAction(engine::Sequence::create(engine::DelayTime::create(kOfflineNoticeDelay),
                                         engine::CallFunc::create([this] { showErrorPop(); })));
    }
    if (!promoRotation::adFreeWindow()) management->initKidoz();
    return;
  }
  if (!promoRotation::adFreeWindow()) promoRotation::apply(this);
}

void index_page::onEnter() {
  engine::Layer::onEnter();
  // Clears a flag that an earlier screen may have left set.
  Management::sharedManagement()->isOverlayOpen = false;
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerKeyboard::createFor(this), this);
}

// Popups close first, while the page that serves as their delegate is still whole. The children
// are then removed and the pointers to them cleared. Since onEnter rebuilds nothing, a page that
// has left the stage cannot be shown again; a new one has to be created.
void index_page::onExit() {
  Management::sharedManagement()->hideKidoz();
  if (s_live == this) s_live = nullptr;
  popups_.closeAll();
  unscheduleAllCallbacks();
  removeAllChildren();
  drawMenu = nullptr;
  shareMenu = nullptr;
  parentsLayer = nullptr;
  planetSprite = nullptr;
  engine::Layer::onExit();
  // Comes last, because the pictures' textures count as unused only once the children have let go
  // of them.
  engine::TextureCache::getInstance()->removeUnusedTextures();
}

void index_page::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void index_page::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void index_page::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

void index_page::callBackDraw(engine::Ref*) {
  if (isBusy) return;
  ScreenParts::playPop();
  // isBusy is not set here; the disabled menu is what keeps a second tap on this button from
  // starting another change during the 0.1 s delay.
  if (drawMenu) drawMenu->setEnabled(false);
  runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                     engine::CallFunc::create([this] { moetoDraw(); })));
}

void index_page::moetoDraw() {
  replaceScene(LoadingScene<page_list>::scene());
}

void index_page::callBackCloud(engine::Ref*) {
  if (isBusy) return;
  // Stays set, because this page is about to be replaced.
  isBusy = true;
  ScreenParts::playPop();
  // Picks a voice from 1 to 6: a random 17 leaves 5 after % 6 and gives voice 6.
  ScreenParts::playMascotVoice(std::rand() % 6 + 1);
  replaceScene(LoadingScene<world_cloud>::scene());
}

void index_page::callBackAwardList(engine::Ref*) {
  if (isBusy) return;
  isBusy = true;
  ScreenParts::playPop();
  ScreenParts::playMascotVoice(std::rand() % 6 + 1);
  replaceScene(LoadingScene<award_cloud>::scene());
}

void index_page::callBackMyCloud(engine::Ref*) {
  if (isBusy) return;
  ScreenParts::playPop();
  replaceScene(LoadingScene<myPlanet>::scene());
}

void index_page::callBackParents() {
  if (isBusy) return;
  ScreenParts::playPop();
  // Blocks the buttons underneath while the parents page lies over them; that page's links in turn
  // act only while this is set. If the page cannot be created the flag is taken back, or the home
  // buttons would stay dead.
  isBusy = true;
  parentsLayer = parents::create();
  if (!parentsLayer) {
    isBusy = false;
    return;
  }
  // Starts one screen height up and slides down into place in 0.15 s.
  parentsLayer->setPosition(0.f, visibleSize.height);
  addChild(parentsLayer, 100);
  parentsLayer->runAction(engine::MoveTo::create(0.15f, engine::Vec2::ZERO));
}

void index_page::callbackWifi(engine::Ref*) {
  ScreenParts::playPop();
  showErrorPop();
}

void index_page::showErrorPop() {
  popup_alert* notice = popup_alert::create();
  if (!notice) return;
  notice->text = offlineNotice(language());
  // Held before it is shown, so that onExit can close a notice that is still open.
  popups_.hold(notice);
  notice->show();
}

void index_page::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
  if (static_cast<int>(keyCode) != kBackKey) return;
  ScreenParts::playPop();
  popup_message* question = popup_message::create();
  if (!question) return;
  question->setIndex(2);
  question->setMesasge(exitQuestion(language()));
  // The answer comes back through popup_message_onClickOk or popup_message_onClickCancel below.
  question->setDelegate(this);
  popups_.hold(question);
  question->show();
}

void index_page::popup_message_onClickOk(popup_message* popup, int) {
  ScreenParts::playPop();
  // close reports false for a popup that popups_ does not hold; such a popup is dismissed
  // directly. Either way it is gone before the director ends the app.
  if (!popups_.close(popup)) popup->dismiss();
  engine::Director::getInstance()->end();
}

void index_page::popup_message_onClickCancel(popup_message* popup, int) {
  ScreenParts::playPop();
  if (!popups_.close(popup)) popup->dismiss();
}
