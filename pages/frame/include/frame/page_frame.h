#pragma once
// The frame every story page page_1 .. page_19 carries: its scene, the live-page accessor, the
// set-up that builds the content and adds the overlay and buttons for Management::openMode, the
// listeners bound on entry, the clean-up on exit, the camera snapshot and the closing of a page
// opened above a gallery. The page classes differ only by their number (the per-page table
// lives in page_frame.cpp) and by their content hooks.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class Event;
class MenuItemImage;
class PhysicsContact;
class RenderTexture;
class Scene;
class Touch;
struct Acceleration;
}  // namespace engine

class page_ui;
class page_ui_cloud;

class page_frame : public engine::Layer {
 public:
  static constexpr int kPageCount = 19;
  // Music the pages that bring their own start again when they leave.
  static constexpr const char* kIntroMusic = "snd/bgm/vumbo_intro.mp3";

  // The live page of story page `number` (1 to 19), or null.
  static page_frame* livePage(int number);
  // The one story page that is open, of whichever class, or null.
  static page_frame* openPage();
  // Where a page finds the child's drawing for `openMode`: the writable path + "temp/" + the
  // cloud file name in cloud mode (2), + "my/" + the album file name in story mode (0), else "".
  static std::string drawingPathFor(int openMode);
  // A new scene for `page` by its number: a physics scene with the page's gravity, or a plain
  // one for pages 2 and 8. Null when the page could not be made.
  static engine::Scene* sceneFor(page_frame* page);

  int pageNumber() const { return number_; }

  // The set-up: content, overlay and buttons. False only when the layer set-up fails.
  bool init() override;
  // Binds the page's touch handlers (and its contact or acceleration handler).
  void onEnter() override;
  // Releases the content's animations, stops the page's sound, timers, children and bodies.
  void onExit() override;

  // The page's touch handlers, bound on entry; the content acts on the first touch.
  virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  // Bound on page 7 only.
  virtual void didAccelerate(engine::Acceleration* acc, engine::Event* event);
  // Bound on pages 1 and 18 only; true lets the contact go on.
  virtual bool onContactBegin(engine::PhysicsContact& contact);

  // The camera button: hides the buttons and overlay controls, renders the page with a corner
  // decoration into "temp/VumboBox_0<date>.png" and shows it in the capture popup.
  void callbackCamera(engine::Ref* sender);
  // The snapshot's save completion: shows what was hidden and opens the capture popup.
  void onCaptureSaved(engine::RenderTexture* target, const std::string& fullPath);
  // The close button (cloud mode): removes the page and lets the gallery lists scroll again.
  void callBackClose(engine::Ref* sender);
  // Removes the page from above a gallery without sound or list reset (the author button).
  void RemoveLayer();

  // The relative snapshot name for a local date and time, without leading zeros.
  static std::string snapshotName(int year, int month, int day, int hour, int minute, int second);
  // A camera snapshot: `subject` drawn into a target of `size` with a corner decoration
  // ("img/camera/camera_1..3.png" at a random corner), saved as PNG under snapshotName() of
  // now; `saved` gets the full path in this frame's drawing phase, with `subject` held until
  // then. False, with nothing to come, when no target can be made or the save is refused.
  using SnapshotSaved = std::function<void(engine::RenderTexture*, const std::string&)>;
  static bool takeSnapshot(engine::Node* subject, const engine::Size& size,
                           const SnapshotSaved& saved);

  // Frame animations the content made once in createBG(); the page holds one reference to each
  // until it leaves the stage.
  void keepAnimation(engine::Action* animation);
  size_t keptAnimationCount() const { return animations_.size(); }

  engine::Size visibleSize;                     // W and H, taken before the content is built
  bool isRemoved = false;  // set when RemoveLayer() takes the page from above a gallery
  engine::MenuItemImage* cameraItem = nullptr;  // both modes
  engine::MenuItemImage* closeItem = nullptr;   // cloud mode only
  page_ui_cloud* pageUiCloud = nullptr;         // cloud mode only
  page_ui* pageUi = nullptr;                    // story mode only

 protected:
  explicit page_frame(int number);
  ~page_frame() override;

  // Content hooks, called by the set-up in this order around the frame's own steps.
  // The start values the content needs before it is built.
  virtual void setStartState() {}
  // Builds the page's picture and content (and calls its createObj()).
  virtual void createBG() = 0;
  // Extra buttons and timers after the camera button (pages 11 and 19).
  virtual void afterButtons() {}

  // "page_<n>", for log lines.
  std::string className() const;

 private:
  void hideForSnapshot();
  void showAfterSnapshot();
  void releaseAnimations();

  int number_;
  std::vector<engine::Action*> animations_;  // retained
};
