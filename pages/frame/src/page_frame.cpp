#include "frame/page_frame.h"

#include <cstdio>
#include <cstdlib>

#include "core/CCDate.h"
#include "core/Management.h"
#include "core/popup_capture.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/GalleryList.h"
#include "frame/page_ui.h"
#include "frame/page_ui_cloud.h"

namespace {

// What each story page does differently in its scene, entry and exit.
struct PageRow {
  bool physics;             // a scene with a physics world (else a plain scene)
  float gravityY;           // the world's gravity (0, gravityY)
  bool stopEffectsOnExit;   // stop all sound effects when leaving
  bool removeBodiesOnExit;  // empty the running world when leaving
  bool contactListener;     // bind the page's contact handler on entry
};

// Indexed directly by page number, so rows must stay in order. A missing row at the end would
// still compile, and its page would silently get a plain scene with every switch off.
constexpr PageRow kPages[page_frame::kPageCount + 1] = {
    {false, 0.f, false, false, false},    // unused: pages count from 1
    {true, -600.f, false, true, true},    // 1 fruit tree
    {false, 0.f, false, false, false},    // 2 three eaters
    {true, -600.f, true, false, false},   // 3 train ride
    {true, -600.f, true, false, false},   // 4 door and hats
    {true, -600.f, false, false, false},  // 5 footprints
    {true, -600.f, true, false, false},   // 6 sneeze
    {true, -100.f, true, true, false},    // 7 popcorn
    {false, 0.f, true, false, false},     // 8 fishing raft
    {true, -600.f, true, false, false},   // 9 photo studio
    {true, -600.f, true, false, false},   // 10 hat, hair and bird
    {true, -600.f, true, false, false},   // 11 swan and eggs
    {true, 0.f, true, false, false},      // 12 fart jump
    {true, -600.f, true, false, false},   // 13 monkey and plates
    {true, -600.f, true, false, false},   // 14 stamp and wipe
    {true, -600.f, true, false, false},   // 15 photo shoot
    {true, -600.f, true, false, false},   // 16 skewer
    {true, -600.f, true, false, false},   // 17 dinosaur
    {true, -600.f, true, true, true},     // 18 capsule machine
    {true, -600.f, true, false, false},   // 19 barn
};

constexpr float kGalleryGravityY = -600.f;
constexpr const char* kPopSound = "snd/sfx/pop_small.wav";
constexpr const char* kShutterSound = "snd/page_9/camera_2.mp3";
constexpr const char* kPage18Shapes = "img/page/page_18/page_18_obi.plist";

// One slot per page number, not owning the page. init fills it; onExit and the destructor empty it
// if it still holds that same page.
page_frame* livePages[page_frame::kPageCount + 1] = {};

// The physics world the page lives in: its own scene's in story mode, the gallery's in cloud
// mode; the running scene's when the page is not in one.
engine::PhysicsWorld* worldOf(const engine::Node* page) {
  if (engine::PhysicsWorld* w = engine::PhysicsWorld::of(page)) return w;
  return engine::PhysicsWorld::of(engine::Director::getInstance()->getRunningScene());
}

void playPop() {
  engine::AudioEngine::getInstance()->playEffect(kPopSound);
}

void playIntroMusic() {
  auto* audio = engine::AudioEngine::getInstance();
  audio->playBackgroundMusic(page_frame::kIntroMusic, true);
  // Set each time because pages change the volume: page 8 plays its own loop at 0.1, and the intro
  // would otherwise stay that quiet.
  audio->setBackgroundMusicVolume(0.4f);
}

// An image button with one picture for both states, alone in a menu added to `parent`.
engine::MenuItemImage* addButton(engine::Node* parent, const char* picture,
                                 const engine::MenuItem::Callback& callback, int z,
                                 const engine::Vec2& position) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, callback);
  // With no picture there is no button; the callers keep the null, and the snapshot code tests for
  // it.
  if (!item) return nullptr;
  engine::Menu* menu = engine::Menu::createWithItem(item);
  menu->setPosition(position);
  parent->addChild(menu, z);
  return item;
}

}  // namespace

// The number must lie between 1 and kPageCount, since it indexes kPages and livePages without a
// check.
page_frame::page_frame(int number) : number_(number) {}

page_frame::~page_frame() {
  // onExit has normally emptied the list already; this covers a page destroyed without having been
  // on stage.
  releaseAnimations();
  if (livePages[number_] == this) livePages[number_] = nullptr;
}

page_frame* page_frame::livePage(int number) {
  // Asking for a number outside the table gives null, the same answer as for a page that is not
  // open.
  if (number < 1 || number > kPageCount) return nullptr;
  return livePages[number];
}

// If several pages are live, the lowest number wins.
page_frame* page_frame::openPage() {
  for (int n = 1; n <= kPageCount; ++n) {
    if (livePages[n]) return livePages[n];
  }
  return nullptr;
}

std::string page_frame::drawingPathFor(int openMode) {
  Management* m = Management::sharedManagement();
  const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
  // Mode 2 shows a picture fetched into "temp/", mode 0 the child's own from "my/"; mode 1 and
  // others have no drawing and get an empty path. An empty file name yields the folder path alone,
  // so a result that is not empty does not prove there is a picture.
  if (openMode == 2) return writable + "temp/" + m->cloudFileName;
  if (openMode == 0) return writable + "my/" + m->albumFileName;
  return "";
}

// Wraps a finished page in the scene its table row asks for. A null page gives a null scene, so a
// failed creation passes straight through to the caller.
engine::Scene* page_frame::sceneFor(page_frame* page) {
  if (!page) return nullptr;
  const PageRow& row = kPages[page->number_];
  engine::Scene* scene = nullptr;
  if (row.physics) {
    engine::PhysicsScene* physics = engine::PhysicsScene::create();
    physics->getPhysicsWorld()->setDebugDrawMask(engine::PhysicsWorld::DEBUGDRAW_NONE);
    physics->getPhysicsWorld()->setGravity(engine::Vec2(0.f, row.gravityY));
    scene = physics;
  } else {
    scene = engine::Scene::create();
  }
  // From here the scene holds the page, and replacing the scene brings the page's exit.
  scene->addChild(page);
  return scene;
}

std::string page_frame::className() const {
  return "page_" + std::to_string(number_);
}

bool page_frame::init() {
  if (!engine::Layer::init()) return false;
  auto* audio = engine::AudioEngine::getInstance();
  if (number_ == 19) {
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic("snd/page_19/bgm_barn.mp3", true);
    audio->setBackgroundMusicVolume(0.4f);
  }
  livePages[number_] = this;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  isRemoved = false;
  setStartState();
  createBG();
  if (number_ == 8) {
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic("snd/page_8/ocean_1.mp3", true);
    audio->setBackgroundMusicVolume(0.1f);
  }

  const int openMode = Management::sharedManagement()->openMode;
  if (openMode <= 1) {
    pageUi = page_ui::create();
    if (pageUi) addChild(pageUi, 100);
  }
  if (openMode == 2) {
    closeItem = addButton(
        this, "img/btn/btn_close.png", [this](engine::Ref* s) { callBackClose(s); },
        number_ == 19 ? 60 : 12, engine::Vec2(70.f, H - 55.f));
    pageUiCloud = page_ui_cloud::create();
    if (pageUiCloud) addChild(pageUiCloud, 100);
  }
  cameraItem = addButton(
      this, "img/btn/btn_camera.png", [this](engine::Ref* s) { callbackCamera(s); },
      number_ == 19 ? 52 : 12, engine::Vec2(W - 60.f, 60.f));
  afterButtons();
  return true;
}

void page_frame::onEnter() {
  engine::Layer::onEnter();
  engine::EventDispatcher* dispatcher = getEventDispatcher();

  auto* touches = engine::EventListenerTouchAllAtOnce::create();
  // The lambdas hold a plain this; the listener is registered for this node, which ties it to the
  // page.
  touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
    onTouchesBegan(t, e);
  };
  touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
    onTouchesMoved(t, e);
  };
  touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
    onTouchesEnded(t, e);
  };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

  // Only pages whose row asks for it hear of contacts; the others may leave onContactBegin alone.
  if (kPages[number_].contactListener) {
    auto* contact = engine::EventListenerPhysicsContact::create();
    contact->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(contact, this);
  }
  if (number_ == 7) {
    auto* acc = engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* a, engine::Event* e) { didAccelerate(a, e); });
    dispatcher->addEventListenerWithSceneGraphPriority(acc, this);
  }
}

void page_frame::onExit() {
  const PageRow& row = kPages[number_];
  auto* audio = engine::AudioEngine::getInstance();
  // Gives back the kept actions while the page is still whole; the destructor's second call then
  // finds nothing.
  releaseAnimations();
  if (number_ == 7) {
    // In cloud mode the world belongs to the gallery and outlives the page, so the gravity that
    // page 7 has changed is put back. This must happen while the page is still in the tree, since
    // worldOf starts from the node.
    if (engine::PhysicsWorld* w = worldOf(this)) w->setGravity(engine::Vec2(0.f, kGalleryGravityY));
  }
  engine::log("%s::onExit()", className().c_str());
  if (number_ == 18) engine::PhysicsShapeCache::getInstance()->removeShapesWithFile(kPage18Shapes);
  if (number_ == 19) {
    unschedule("animalsndupdate");
    audio->stopBackgroundMusic(false);
  }
  if (row.stopEffectsOnExit) audio->stopAllEffects();
  // Pages 8 and 19 replaced the intro music with their own loop, so it is stopped and the intro
  // started again for whatever comes next.
  if (number_ == 8) audio->stopBackgroundMusic(false);
  if (number_ == 8 || number_ == 19) playIntroMusic();
  // A newer page with the same number may have taken the slot by now; its entry must stay.
  if (livePages[number_] == this) livePages[number_] = nullptr;
  unscheduleAllCallbacks();
  // The world is still needed after the children go (step below), so take it first.
  engine::PhysicsWorld* world = row.removeBodiesOnExit ? worldOf(this) : nullptr;
  removeAllChildren();
  // The removed children owned these objects. Empty pointers let a late showAfterSnapshot pass
  // over them.
  cameraItem = nullptr;
  closeItem = nullptr;
  pageUiCloud = nullptr;
  pageUi = nullptr;
  // Comes after the children are removed, because their sprites would still keep the textures in
  // use.
  engine::TextureCache::getInstance()->removeUnusedTextures();
  if (number_ == 7) engine::Device::setAccelerometerEnabled(false);
  // Bodies go after the nodes they belong to, through the world pointer taken above.
  if (world) world->removeAllBodies();
  engine::Layer::onExit();
}

void page_frame::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_frame::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_frame::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
void page_frame::didAccelerate(engine::Acceleration*, engine::Event*) {}
bool page_frame::onContactBegin(engine::PhysicsContact&) {
  // Returning true lets the collision go ahead; a page that returns false makes the two bodies
  // pass through each other.
  return true;
}

// Keeps an action beyond its run so that a page can start it again. Each call takes one reference,
// which releaseAnimations gives back; null is ignored.
void page_frame::keepAnimation(engine::Action* animation) {
  if (!animation) return;
  animation->retain();
  animations_.push_back(animation);
}

void page_frame::releaseAnimations() {
  for (engine::Action* a : animations_) a->release();
  animations_.clear();
}

// --- snapshot ---------------------------------------------------------------------------------

std::string page_frame::snapshotName(int year, int month, int day, int hour, int minute,
                                     int second) {
  char name[96];
  std::snprintf(name, sizeof name, "temp/VumboBox_0%d%d%d%d%d%d.png", year, month, day, hour,
                minute, second);
  return name;
}

// Must mirror showAfterSnapshot: whatever is hidden here has to come back there, or the page would
// lose a control after a picture.
void page_frame::hideForSnapshot() {
  const int openMode = Management::sharedManagement()->openMode;
  if (openMode == 2 && pageUiCloud) pageUiCloud->hiddenUI();
  if (openMode <= 1 && pageUi) pageUi->setVisible(false);
  if (openMode == 2 && closeItem) closeItem->setVisible(false);
  if (cameraItem) cameraItem->setVisible(false);
}

void page_frame::showAfterSnapshot() {
  const int openMode = Management::sharedManagement()->openMode;
  if (openMode == 2 && pageUiCloud) pageUiCloud->showUI();
  if (openMode <= 1 && pageUi) pageUi->setVisible(true);
  if (openMode == 2 && closeItem) closeItem->setVisible(true);
  if (cameraItem) cameraItem->setVisible(true);
}

void page_frame::callbackCamera(engine::Ref*) {
  engine::AudioEngine::getInstance()->playEffect(kShutterSound);
  // The snapshot is drawn from the page as it stands, so the controls have to be hidden before
  // takeSnapshot visits it.
  hideForSnapshot();

  if (!takeSnapshot(this, visibleSize,
                    [this](engine::RenderTexture* t, const std::string& fullPath) {
                      onCaptureSaved(t, fullPath);
                    })) {
    // Without a snapshot no completion will come to show the buttons again, and a page
    // without its close button could not be left.
    engine::log("%s::callbackCamera: no render target", className().c_str());
    showAfterSnapshot();
  }
}

// Draws the subject and a random decoration into a picture and queues its writing. True means that
// saved will be called later; false means it will not, so the caller must undo its own
// preparations.
bool page_frame::takeSnapshot(engine::Node* subject, const engine::Size& size,
                              const SnapshotSaved& saved) {
  const float W = size.width;
  const float H = size.height;
  char decoration[64];
  std::snprintf(decoration, sizeof decoration, "img/camera/camera_%d.png", std::rand() % 3 + 1);
  engine::Sprite* deco = engine::Sprite::create(decoration);
  // The decoration is always at the right edge: one value in three puts it at the bottom, the
  // other two at the top. At 1024 by 768 its centre is (914, 110) or (914, 658).
  const int corner = std::rand() % 3;
  if (deco) {
    deco->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    deco->setPosition(W - 110.f, corner == 0 ? 110.f : H - 110.f);
  }

  engine::RenderTexture* target =
      engine::RenderTexture::create(static_cast<int>(W), static_cast<int>(H));
  // Leaves before the subject is retained, so there is no reference to give back.
  if (!target) return false;
  target->begin();
  target->visit(subject);
  // Visited after the subject, so the decoration lies on top of it.
  if (deco) target->visit(deco);
  target->end();

  CCDate date;
  const std::string name =
      snapshotName(date.year(), date.month(), date.mday(), date.hour(), date.min(), date.sec());
  // The completion comes in a later frame, once the file is written; holding the subject keeps
  // it valid even if it is taken off the stage before then.
  subject->retain();
  const bool queued =
      target->saveToFile(name, engine::RenderTexture::ImageFormat::PNG, true,
                         [subject, saved](engine::RenderTexture* t, const std::string& fullPath) {
                           saved(t, fullPath);
                           // Last, because saved may use the subject and this may be the final
                           // reference to it.
                           subject->release();
                         });
  // The completion does not run for a save that was not queued, so the reference is given back
  // here instead.
  if (!queued) subject->release();
  return queued;
}

void page_frame::onCaptureSaved(engine::RenderTexture*, const std::string& fullPath) {
  engine::log("Camera save callback");
  // Comes before the isRunning test and also holds for a page that has left: onExit emptied the
  // pointers, so nothing is touched.
  showAfterSnapshot();
  if (!isRunning()) return;  // the page left before its picture was written
  popup_capture* popup = popup_capture::create();
  if (!popup) return;
  // Given before show, so the popup has its picture when it opens.
  popup->imagePath = fullPath;
  popup->show();
}

// --- closing ----------------------------------------------------------------------------------

void page_frame::callBackClose(engine::Ref*) {
  Management* m = Management::sharedManagement();
  auto* audio = engine::AudioEngine::getInstance();
  engine::log("%s::callBackClose", className().c_str());
  if (number_ == 7) {
    // Also when the close is refused: the tilt must not keep steering the gallery's world.
    engine::Device::setAccelerometerEnabled(false);
    if (engine::PhysicsWorld* w = worldOf(this)) w->setGravity(engine::Vec2(0.f, kGalleryGravityY));
  }
  if (m->popupShown) return;
  // The effects are stopped here before the pop sound is played.
  if (number_ == 3) audio->stopAllEffects();
  if (number_ == 8) {
    audio->stopBackgroundMusic(false);
    playIntroMusic();
  }
  playPop();
  stopAllActions();
  unscheduleAllCallbacks();
  // The page's exit runs here and the page may be gone afterwards: only globals from now on.
  removeFromParentAndCleanup(true);
  // Tells the rest of the program that no page lies over the gallery any more, before the lists
  // below take touches again.
  m->isOverlayOpen = false;
  if (m->openMode != 2) return;
  using Kind = GalleryList::Kind;
  // The covered lists get their touch state reset when the page closes. my_cloud is reset first in
  // either case; the remaining kinds are reached only when no uploader list is live.
  if (GalleryList* list = GalleryList::live(Kind::my_cloud)) list->resetTouch();
  if (GalleryList* list = GalleryList::live(Kind::user_cloud)) {
    // The list beneath the uploader list stays still.
    list->resetTouch();
    return;
  }
  for (Kind kind : {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap}) {
    if (GalleryList* list = GalleryList::live(kind)) list->resetTouch();
  }
}

void page_frame::RemoveLayer() {
  auto* audio = engine::AudioEngine::getInstance();
  isRemoved = true;  // page 4's knocking stops on it
  audio->stopAllEffects();
  if (number_ == 8) {
    audio->stopBackgroundMusic(false);
    playIntroMusic();
  }
  stopAllActions();
  unscheduleAllCallbacks();
  removeFromParentAndCleanup(true);
  Management::sharedManagement()->isOverlayOpen = false;
}
