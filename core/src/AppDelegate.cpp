/*
 * Brings the app from launch to its first scene and pauses or resumes it as it leaves and returns
 * to the foreground. Launch runs in a fixed order: view, language settings, cloud services, random
 * seeds, and the logo scene last, so that the scene finds all of them ready. The settings and the
 * shared Management object carry the results on to later screens.
 */
#include "core/AppDelegate.h"

#include <cstdlib>

#include "core/AppLanguage.h"
#include "core/Management.h"
#include "core/logo.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

// Must run before the view is created, because a GL context's buffer sizes are fixed at creation.
void AppDelegate::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  engine::GLView* view = director->getOpenGLView();
  // A view that already exists is kept; a window is created only when the director has none.
  if (!view) {
    view = engine::GLView::create("Vumbo Box");
    director->setOpenGLView(view);
  }
  view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
  director->setProjection(engine::Director::Projection::_2D);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);

  AppLanguage choice = AppLanguage::forSystemLanguage(engine::Device::getLanguageCode());
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  // Written on every launch, so a changed system language replaces the value stored by the last
  // run.
  settings->setIntegerForKey("language", choice.language);
  settings->setBoolForKey("ChinaMarket", choice.chinaMarket);
  // The line may be null, and passing it through "%s" keeps any percent sign in it from being read
  // as a format.
  if (choice.logLine) engine::log("%s", choice.logLine);
  settings->flush();

  Management::sharedManagement()->startCloud();

  // Both generators: rand() picks tips, mascot voices and page starts, and would repeat the
  // same picks on every run if only the drand48 family were seeded.
  auto seed = engine::Clock::getInstance()->now();
  // Seeded before the first scene is built, so no pick made during its set-up uses the default
  // sequence.
  srand48(static_cast<long>(seed));
  std::srand(static_cast<unsigned>(seed));

  director->runWithScene(logo::createScene());
  return true;
}

// Stops both drawing and music; applicationWillEnterForeground undoes the two, so a change here
// needs its counterpart there.
void AppDelegate::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
