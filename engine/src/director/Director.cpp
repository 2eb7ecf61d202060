/*
 * Runs the game one frame per mainLoop call and owns the scheduler, action manager and event
 * dispatcher that a frame drives. A frame delivers queued input, advances actions, updates and
 * timers, steps physics, switches scenes, draws and then drains the autorelease pool. A scene
 * change requested while a scene is running waits in nextScene_ for the switching step, so game
 * callbacks earlier in the frame finish with the old scene still in place. reset() tears
 * everything down, after which getInstance() builds a new object.
 */
#include "engine/director/Director.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/ActionManager.h"
#include "engine/director/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "render/LabelCache.h"
#include "render/PictureCache.h"
#include "render/SaveWorker.h"

namespace engine {

namespace {
// Stays set while reset() cleans up, so exit code that asks for the Director gets the one being
// taken down instead of creating a second.
Director* g_director = nullptr;
}  // namespace

Director* Director::getInstance() {
  if (g_director == nullptr) g_director = new Director();
  return g_director;
}

Director* Director::peekInstance() {
  return g_director;
}

void Director::reset() {
  if (g_director == nullptr) return;
  Director* d = g_director;
  // Saves still being written finish first; their completions are dropped with the jobs.
  render::SaveWorker::instance().waitUntilIdle();
  d->purgeScenes();
  // Objects still pooled may hold actions or listeners; they go while the managers exist.
  AutoreleasePool::getInstance()->clear();
  d->actionManager_->removeAllActions();
  AutoreleasePool::getInstance()->clear();
  d->scheduler_->unscheduleAll();
  d->eventDispatcher_->removeAllEventListeners();
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  TextureCache::getInstance()->removeAllTextures();
  render::LabelCache::instance().clear();
  render::PictureCache::instance().clear();
  AutoreleasePool::getInstance()->clear();
  if (d->view_) {
    d->view_->release();
    d->view_ = nullptr;
  }
  delete d;
  g_director = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
  SchedulerHook::current() = scheduler_.get();
}

Director::~Director() {
  // The scheduler is destroyed after this body, so the hook must let go of it first; a hook naming
  // another scheduler is left alone.
  if (SchedulerHook::current() == scheduler_.get()) SchedulerHook::current() = nullptr;
}

TextureCache* Director::getTextureCache() const {
  return TextureCache::getInstance();
}

void Director::setOpenGLView(GLView* view) {
  if (view == view_) return;
  // Retaining first keeps the new view alive even if the old one held the last reference to it.
  // Null detaches the view.
  if (view) view->retain();
  if (view_) view_->release();
  view_ = view;
}

Size Director::getWinSize() const {
  return view_ ? view_->getDesignResolutionSize() : GLView::DEFAULT_FRAME_SIZE;
}

Size Director::getWinSizeInPixels() const {
  return view_ ? view_->getFrameSize() : GLView::DEFAULT_FRAME_SIZE;
}

Size Director::getVisibleSize() const {
  return view_ ? view_->getVisibleSize() : GLView::DEFAULT_FRAME_SIZE;
}

Vec2 Director::getVisibleOrigin() const {
  return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

void Director::runWithScene(Scene* scene) {
  if (scene == nullptr) {
    log("Director::runWithScene: null scene ignored");
    return;
  }
  if (runningScene_ != nullptr) {
    log("Director::runWithScene: a scene is already running; replacing it instead");
    replaceScene(scene);
    return;
  }
  scene->retain();
  // Set before onEnter, so a replaceScene call made from there is queued instead of entering
  // another scene recursively.
  runningScene_ = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
  if (scene == nullptr) {
    log("Director::replaceScene: null scene ignored");
    return;
  }
  if (runningScene_ == nullptr && nextScene_ == nullptr) {
    runWithScene(scene);
    return;
  }
  // Retain precedes release so that queueing the same scene twice cannot drop its last reference.
  // With several requests in one frame the last one wins, and the earlier ones are released
  // without being entered here.
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

// Ends a finished transition, starts one from a plain scene, or swaps directly. The reference in
// nextScene_ passes to runningScene_, so no path retains the scene again.
void Director::setNextScene() {
  Scene* next = nextScene_;  // the reference replaceScene took is ours now
  // Cleared before any callback runs, so a replaceScene made from an exit or enter callback is
  // kept for the next frame.
  nextScene_ = nullptr;
  Scene* old = runningScene_;
  auto* oldTransition = dynamic_cast<TransitionScene*>(old);

  if (oldTransition && oldTransition->isDone() && oldTransition->getInScene() == next) {
    // The end of a transition: the outgoing scene exits and is cleaned up inside the
    // transition's own exit, then the incoming scene, already entered, takes the stage.
    oldTransition->handOverInScene();
    oldTransition->onExitTransitionDidStart();
    oldTransition->onExit();
    oldTransition->cleanup();
    runningScene_ = next;
    oldTransition->release();
    next->onEnterTransitionDidFinish();
    return;
  }

  auto* newTransition = dynamic_cast<TransitionScene*>(next);
  // A plain scene followed by a transition is the one case where the old scene is not exited here.
  // A running transition that gets replaced, even by another transition, is exited and cleaned up
  // itself.
  if (old && (newTransition == nullptr || oldTransition != nullptr)) {
    // Runs while `old` is still the running scene.
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
  } else if (newTransition && old) {
    // The transition takes over the outgoing scene and runs its exit at the end.
    newTransition->setOutScene(old);
  }
  runningScene_ = next;
  if (old) old->release();
  next->onEnter();
  next->onEnterTransitionDidFinish();
}

void Director::purgeScenes() {
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  if (runningScene_) {
    Scene* old = runningScene_;
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    runningScene_ = nullptr;
    old->release();
  }
}

// Zero, negative and NaN values are ignored. The interval is also the dt of every frame: at 1/60
// the game advances about 0.0167 s, however long the frame really took.
void Director::setAnimationInterval(double interval) {
  if (interval > 0.0) animationInterval_ = interval;
}

void Director::queueInput(InputEvent event) {
  input_.push_back(std::move(event));
}

void Director::addDrawPhaseJob(std::function<void()> job) {
  if (job) drawJobs_.push_back(std::move(job));
}

void Director::processInput() {
  std::vector<InputEvent> events;
  // Taking the whole queue first lets a handler queue more input without disturbing this loop; it
  // is delivered next frame.
  events.swap(input_);
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::TOUCH_BEGAN:
        eventDispatcher_->dispatchTouches(EventTouch::EventCode::BEGAN, e.touches);
        break;
      case InputEvent::Kind::TOUCH_MOVED:
        eventDispatcher_->dispatchTouches(EventTouch::EventCode::MOVED, e.touches);
        break;
      case InputEvent::Kind::TOUCH_ENDED:
        eventDispatcher_->dispatchTouches(EventTouch::EventCode::ENDED, e.touches);
        break;
      case InputEvent::Kind::TOUCH_CANCELLED:
        eventDispatcher_->dispatchTouches(EventTouch::EventCode::CANCELLED, e.touches);
        break;
      case InputEvent::Kind::KEY_PRESSED:
        eventDispatcher_->dispatchKey(e.keyCode, true);
        break;
      case InputEvent::Kind::KEY_RELEASED:
        eventDispatcher_->dispatchKey(e.keyCode, false);
        break;
      case InputEvent::Kind::ACCELERATION:
        if (Device::isAccelerometerEnabled())
          eventDispatcher_->dispatchAcceleration(e.acceleration);
        break;
    }
  }
}

// The first call after an end request tears down and sets ended_, so later calls return at once.
// While not animating, nothing advances and input stays queued.
void Director::mainLoop() {
  if (ended_) return;
  if (endRequested_) {
    purgeScenes();
    if (view_) view_->end();
    animating_ = false;
    ended_ = true;
    AutoreleasePool::getInstance()->clear();
    return;
  }
  if (!animating_) return;
  ++totalFrames_;
  const float dt = static_cast<float>(animationInterval_);
  processInput();                  // 1
  actionManager_->update(dt);      // 2
  scheduler_->updatePerFrame(dt);  // 3
  scheduler_->updateTimers(dt);    // 4
  if (runningScene_) {             // 5
    Scene* scene = runningScene_;
    // Held across the step in case a callback during physics leads to the scene's other references
    // being dropped.
    scene->retain();
    scene->stepPhysics(dt);
    scene->release();
  }
  if (nextScene_) setNextScene();           // 6
  if (drawHook_) drawHook_(runningScene_);  // 7
  if (!drawJobs_.empty()) {
    // Swapped out so that a job may add another without growing the vector being walked; the new
    // one runs next frame.
    std::vector<std::function<void()>> jobs;
    jobs.swap(drawJobs_);
    for (auto& job : jobs) job();
  }
  AutoreleasePool::getInstance()->clear();  // 8
}

}  // namespace engine
