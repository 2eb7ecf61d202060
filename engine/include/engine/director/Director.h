#pragma once
// Runs the frame loop: owns the scheduler, action manager and event dispatcher, holds the view
// and the running scene, and switches scenes at one fixed point of each frame.
//
// One frame (mainLoop) is a fixed step of the animation interval (1/60 s by default):
//   1 queued input, 2 actions, 3 per-frame updates, 4 timers, 5 physics step and node sync,
//   6 the pending scene switch, 7 drawing (the draw hook, then draw-phase jobs),
//   8 autorelease pool drain.
// Nothing in the loop reads the wall clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/InputEvent.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TextureCache;

class Director {
 public:
  enum class Projection { _2D, _3D, DEFAULT };
  using DrawHook = std::function<void(Scene* runningScene)>;

  // The one director, made on first use.
  static Director* getInstance();
  // Tears the director down (saves still being written finish, running and pending scenes leave
  // the stage, then every action, timer, listener, cached texture and frame, cached picture and
  // pooled object goes, and completions not yet run are dropped); the next getInstance() makes
  // a fresh one. For tests and program end.
  static void reset();
  // The director if one exists, without making one.
  static Director* peekInstance();

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
  TextureCache* getTextureCache() const;

  GLView* getOpenGLView() const { return view_; }
  void setOpenGLView(GLView* view);
  // Design-resolution sizes in points; 1024 x 768 while there is no view.
  Size getWinSize() const;
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

  // Runs the first scene at once: it enters and finishes its entry before this returns.
  void runWithScene(Scene* scene);
  // Switches to `scene` at the switch point of the current (or next) frame; the last call before
  // that point wins. The old scene exits and is cleaned up while it is still the running scene.
  void replaceScene(Scene* scene);
  // The scene on stage: a transition scene while a transition runs.
  Scene* getRunningScene() const { return runningScene_; }
  Scene* getNextScene() const { return nextScene_; }

  // One frame of the loop, in the order above; nothing happens while the loop is stopped.
  void mainLoop();
  // Stops and restarts the frame loop (background and foreground).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Ends the program: at the next mainLoop the scenes leave the stage and the view closes.
  void end() { endRequested_ = true; }
  bool isEndRequested() const { return endRequested_; }
  // True once the end has been carried out.
  bool hasEnded() const { return ended_; }

  void setAnimationInterval(double interval);
  double getAnimationInterval() const { return animationInterval_; }
  // The step of the frame being run (the animation interval).
  float getDeltaTime() const { return static_cast<float>(animationInterval_); }
  uint64_t getTotalFrames() const { return totalFrames_; }

  void setDisplayStats(bool display) { displayStats_ = display; }
  bool isDisplayStats() const { return displayStats_; }
  void setProjection(Projection projection) { projection_ = projection; }
  Projection getProjection() const { return projection_; }

  // Input for step 1 of the next frame.
  void queueInput(InputEvent event);
  size_t getQueuedInputCount() const { return input_.size(); }

  // Step 7: the renderer's hook, called with the running scene each frame.
  void setDrawHook(DrawHook hook) { drawHook_ = std::move(hook); }
  // Step 7: a job run once after the draw hook (render-to-file saves and their completions).
  // Jobs added while the jobs run wait for the next frame.
  void addDrawPhaseJob(std::function<void()> job);

 private:
  Director();
  ~Director();
  void processInput();
  void setNextScene();
  void purgeScenes();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  GLView* view_ = nullptr;
  Scene* runningScene_ = nullptr;
  Scene* nextScene_ = nullptr;
  std::vector<InputEvent> input_;
  std::vector<std::function<void()>> drawJobs_;
  DrawHook drawHook_;
  double animationInterval_ = 1.0 / 60.0;
  uint64_t totalFrames_ = 0;
  bool animating_ = true;
  bool endRequested_ = false;
  bool ended_ = false;
  bool displayStats_ = false;
  Projection projection_ = Projection::DEFAULT;
};

}  // namespace engine
