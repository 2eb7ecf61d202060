/*
 * Shows twenty drawing pages as a scrolling list of two columns and leads on to the other screens.
 * init() measures the visible area first, because the background, the list and the corner buttons
 * are all placed by W and H. A tapped picture carries its page number as a tag, which
 * callBackitem() hands to page_main through Management. The stored tryCnt counter decides when a
 * tap brings up the review question instead, and questions_ holds that question so that leaving
 * the screen can close it.
 */
#include "frame/page_list.h"

#include <cstdio>
#include <cstdlib>

#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "core/ScreenRoute.h"
#include "core/ScrollMenu.h"
#include "core/popup_message.h"
#include "core/promoRotation.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/ScrollView.h"
#include "frame/page_main.h"

namespace {

constexpr int kBackKey = 6;

void replaceScene(engine::Scene* scene) {
  engine::Director::getInstance()->replaceScene(scene);
}

}  // namespace

page_list* page_list::create() {
  return engine::createAutoreleased<page_list>();
}

engine::Scene* page_list::createScene() {
  engine::Scene* scene = engine::Scene::create();
  // If the layer can't be created, the caller still gets a scene, just without this layer.
  if (page_list* layer = create()) scene->addChild(layer);
  return scene;
}

page_list::~page_list() = default;

// Slots fill from the top, two to a row, right column first. On a view 768 points wide slot 0 gets
// x = 384 + 245 = 629 and slot 1 gets 629 - 495 = 134; slot 2 is back at 629, one kRowPitch lower.
engine::Vec2 page_list::itemPosition(int k, float w) {
  const int row = k / 2;
  const int column = k % 2;
  return {w / 2 + 245.f - 495.f * static_cast<float>(column),
          kTopRowY - kRowPitch * static_cast<float>(row)};
}

// Codes 1 to 4 have their own text; any other value, 0 included, gets the English one.
const char* page_list::reviewText(int language) {
  switch (language) {
    case 1:
      return "리뷰 남겨주세요!\n붐보가 사랑받으면 테마가 빨리 업데이트 됩니다!";
    case 2:
      return "请留下你的评论!\n如果大家多给vumbo一些爱，vumbo会加快更新速度哦!";
    case 3:
      return "請留下妳的評論!\n如果大家多給vumbo壹些愛，vumbo會加快更新速度哦!";
    case 4:
      return "Bitte hinterlasse eine Bewertung!\nJe mehr Liebe für Vumbo, desto mehr neue Szenen!";
    default:
      return "Please leave your Review!\nThe more love for Vumbo,\nthe faster updating of new "
             "theme!";
  }
}

bool page_list::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  W = visible.width;
  H = visible.height;
  createBG();
  createList();

  ScreenParts::addButton(
      this, "img/btn/list_btn_home.png", [this](engine::Ref* s) { callBackHome(s); },
      {70.f, H - 55.f}, 12);
  ScreenParts::addButton(
      this, "img/btn/btn_mypage.png", [this](engine::Ref* s) { callBackMy(s); },
      {W - 200.f, H - 55.f}, 12);
  ScreenParts::addButton(
      this, "img/btn/btn_scrap.png", [this](engine::Ref* s) { callBackScrap(s); },
      {W - 70.f, H - 48.f}, 12);
  // Kept in a member because the ad-free branch below has to hide it; that branch also skips the
  // promotion.
  companionItem = ScreenParts::addButton(
      this, "img/btn/btn_glimmerhall.png", [this](engine::Ref* s) { callBackVumboMap(s); },
      {W - 330.f, H - 58.f}, 12);

  if (promoRotation::adFreeWindow()) {
    if (companionItem) companionItem->setVisible(false);
    return true;
  }
  promoRotation::apply(this);
  return true;
}

void page_list::createBG() {
  ScreenParts::addSprite(this, "img/list_page/bg.png", {W / 2, H / 2}, 0);
}

void page_list::createList() {
  listLayer = engine::Layer::create();
  listLayer->setContentSize(engine::Size(W, H - 105.f));
  listLayer->setAnchorPoint(engine::Vec2(0.f, 0.f));

  scrollView = engine::ScrollView::create(engine::Size(W, H - 105.f), listLayer);
  scrollView->setContentSize(engine::Size(listLayer->getContentSize().width, kContentHeight));
  scrollView->setDelegate(this);
  scrollView->setBounceable(true);
  scrollView->setAnchorPoint(engine::Vec2(0.f, 1.f));
  scrollView->setPosition(0.f, 0.f);
  scrollView->setClippingToBounds(true);
  scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
  // The top row shows first, 5 points below the view's top edge.
  scrollView->setContentOffset(engine::Vec2(0.f, -(kContentHeight - H) - 110.f), false);
  addChild(scrollView, 5);

  for (int k = 0; k < 20; ++k) {
    // Page numbers run against the slots: slot 0 shows list_19.png and slot 19 shows list_0.png.
    // As the right column fills first, the top row reads 18, 19 from left to right.
    const int page = 19 - k;
    char picture[64];
    std::snprintf(picture, sizeof picture, "img/list_page/list_%d.png", page);
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        picture, picture, [this](engine::Ref* s) { callBackitem(s); });
    // A picture that fails to load leaves a gap, because positions come from k and not from the
    // number of items added.
    if (!item) continue;
    item->setTag(page);
    // A finger that travels more than 25 points scrolls the list instead of opening the item.
    ScrollMenu* menu = ScrollMenu::create(item);
    menu->setPosition(itemPosition(k, W));
    listLayer->addChild(menu, 10);
  }
}

void page_list::onEnter() {
  engine::Layer::onEnter();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerKeyboard::createFor(this), this);
}

void page_list::onExit() {
  // The review request names this screen as its listener and holds its reference as creator.
  questions_.closeAll();
  unscheduleAllCallbacks();
  // Children go before the texture purge, so that textures used only by them can be dropped. The
  // pointers to them are cleared right after, as the nodes may be gone.
  removeAllChildren();
  scrollView = nullptr;
  listLayer = nullptr;
  companionItem = nullptr;
  engine::TextureCache::getInstance()->removeUnusedTextures();
  Management::sharedManagement()->hideKidoz();
  engine::Layer::onExit();
}

void page_list::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_list::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_list::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

// Reacts to the back key alone and then does the same as the home button.
void page_list::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
  if (static_cast<int>(keyCode) != kBackKey) return;
  ScreenParts::playPop();
  goHome();
}

void page_list::goHome() {
  replaceScene(ScreenRoute::bridgeScene<ScreenRoute::Target::index_page>());
}

void page_list::callBackHome(engine::Ref*) {
  engine::log("page_list::callBackHome");
  ScreenParts::playPop();
  goHome();
}

void page_list::callBackMy(engine::Ref*) {
  ScreenParts::playPop();
  replaceScene(ScreenRoute::bridgeScene<ScreenRoute::Target::my_cloud>());
  ScreenParts::playMascotVoice(std::rand() % 6 + 1);
}

void page_list::callBackScrap(engine::Ref*) {
  ScreenParts::playPop();
  replaceScene(ScreenRoute::bridgeScene<ScreenRoute::Target::my_scrap>());
  ScreenParts::playMascotVoice(std::rand() % 6 + 1);
}

void page_list::callBackVumboMap(engine::Ref*) {
  Management::sharedManagement()->openOtherAppAndroid(kCompanionApp);
}

// Each tap raises tryCnt by one. The tap that finds it equal to kReviewTry asks for a review and
// opens no page. The counter moves on there too, even if the popup can't be created, so the next
// tap opens a page again.
void page_list::callBackitem(engine::Ref* sender) {
  ScreenParts::playPop();
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  const int tries = settings->getIntegerForKey("tryCnt");
  if (tries == kReviewTry) {
    popup_message* question = popup_message::create();
    if (question) {
      question->setIndex(2);
      question->setMesasge(reviewText(settings->getIntegerForKey("language")));
      question->setDelegate(this);
      // Held before it is shown, so onExit() can close a question that is still unanswered.
      questions_.hold(question);
      question->show();
    }
    settings->setIntegerForKey("tryCnt", tries + 1);
    settings->flush();
    return;
  }
  settings->setIntegerForKey("tryCnt", tries + 1);
  settings->flush();
  auto* item = dynamic_cast<engine::Node*>(sender);
  // A sender that isn't a node counts as page 0, for which page_main goes straight to drawing.
  selIdx = item ? item->getTag() : 0;
  engine::log("- - - - - - - - - - - - - - - - - - - -selIdx [%d]", selIdx);
  Management* management = Management::sharedManagement();
  management->openMode = 0;
  // Must be set before page_main is built, since its init() chooses the layout and the still
  // picture by pageIdx.
  management->pageIdx = selIdx;
  replaceScene(LoadingScene<page_main>::scene());
}

void page_list::popup_message_onClickOk(popup_message* popup, int) {
  ScreenParts::playPop();
  // A popup that questions_ doesn't hold is dismissed directly, so it closes either way. Don't
  // touch popup after this line.
  if (!questions_.close(popup)) popup->dismiss();
  Management::sharedManagement()->openReview();
}

void page_list::popup_message_onClickCancel(popup_message* popup, int) {
  ScreenParts::playPop();
  if (!questions_.close(popup)) popup->dismiss();
}
