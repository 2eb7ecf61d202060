/*
 * Shows a white splash with a logo animation and a sound, then moves on to the intro. init()
 * empties the temp folder and writes the starting settings before it builds the picture and
 * schedules two timed steps, the sound and the scene change. onExit() stops what is still
 * scheduled and frees the pictures.
 */
#include "core/logo.h"

#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/addons/LwfNode.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/textures/TextureCache.h"

engine::Scene* logo::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (logo* layer = create()) scene->addChild(layer);
  return scene;
}

logo* logo::create() {
  return engine::createAutoreleased<logo>();
}

logo::~logo() {
  engine::log("logo::~logo()");
}

// The folder is deleted with all it holds, so an empty or relative path is refused; it would
// depend on the current directory. Files kept in "temp/" do not outlive the next start.
bool logo::prepareTempFolder(const std::string& writablePath) {
  if (writablePath.empty() || writablePath.front() != '/') {
    engine::log("logo: writable path \"%s\" is not absolute; \"temp/\" left alone",
                writablePath.c_str());
    return false;
  }
  std::string path = writablePath;
  // "/data/app" and "/data/app/" both lead to "/data/app/temp/".
  if (path.back() != '/') path += '/';
  path += "temp/";
  engine::FileUtils* files = engine::FileUtils::getInstance();
  if (files->isDirectoryExist(path)) {
    engine::log("logo: emptying %s", path.c_str());
    files->removeDirectory(path);
  } else {
    engine::log("logo: creating %s", path.c_str());
  }
  files->createDirectory(path);
  return true;
}

engine::Node* logo::createAnimationNode(const std::string& file) {
  engine::Node* node = engine::LwfNode::create(file);
  // A missing animation file leaves the white splash without its logo; the run goes on.
  if (!node) node = engine::Node::create();
  node->setName(file);
  return node;
}

bool logo::init() {
  if (!engine::Layer::init()) return false;

  prepareTempFolder(engine::FileUtils::getInstance()->getWritablePath());
  visibleSize_ = engine::Director::getInstance()->getVisibleSize();

  engine::UserDefault* settings = engine::UserDefault::getInstance();
  // The flag is saved together with the starting values, so later starts skip this block and keep
  // what the user has changed since.
  if (!settings->getBoolForKey("firstSetting")) {
    engine::log("firstsetting");
    Management::sharedManagement()->sendAnalysisEvent(100);
    settings->setIntegerForKey("nation", 0);
    settings->setIntegerForKey("setprofile", 0);
    settings->setIntegerForKey("profile1", 0);
    settings->setIntegerForKey("profile2", 0);
    settings->setIntegerForKey("profile3", 0);
    settings->setIntegerForKey("profile4", 0);
    settings->setIntegerForKey("review", 0);
    settings->setBoolForKey("firstSetting", true);
    settings->setIntegerForKey("point", 0);
    settings->flush();
  }
  // Has a flag of its own, so settings in which firstSetting is already true still get a starting
  // value for getHeart.
  if (!settings->getBoolForKey("heartSetting")) {
    engine::log("heartSetting");
    settings->setIntegerForKey("getHeart", 0);
    settings->setBoolForKey("heartSetting", true);
    settings->flush();
  }

  // Reads visibleSize_, so it has to come after the assignment above.
  createBG();

  runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                     engine::CallFunc::create([this] { sayTxt(); })));
  // Both sequences start now and run side by side, so the scene changes 2.3 seconds after the
  // sound begins, not 2.5.
  runAction(engine::Sequence::create(engine::DelayTime::create(2.5f),
                                     engine::CallFunc::create([this] { gotoNext(); })));
  return true;
}

void logo::createBG() {
  addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), visibleSize_.width,
                                      visibleSize_.height),
           0);
  animation_ = createAnimationNode("lwf/quindlemar_logo_line/quindlemar_logo_line.lwf");
  // A visible width of 2048 puts the node at x = 324.
  animation_->setPosition(visibleSize_.width / 2 - 700, 768);
  addChild(animation_, 1);
}

void logo::sayTxt() {
  engine::AudioEngine::getInstance()->playEffect("snd/logo.mp3", false, 1, 0, 1);
}

void logo::gotoNext() {
  engine::Director::getInstance()->replaceScene(
      ScreenRoute::bridgeScene<ScreenRoute::Target::intro>());
}

void logo::onExit() {
  unscheduleAllCallbacks();
  // The children have to go before the texture cache is purged, because textures they still use
  // would be kept. The pointer to the animation is cleared as its node is no longer a child.
  removeAllChildrenWithCleanup(true);
  animation_ = nullptr;
  engine::Layer::onExit();
  engine::TextureCache::getInstance()->removeUnusedTextures();
}
