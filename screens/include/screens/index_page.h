#pragma once
// The home screen, the hub of the app: the planet pulsing in space, the draw and share buttons,
// the award button, the planet that leads to my planet and the corner tab for parents. The
// first visit of a run sends the analytics start, warns when offline and shows the ad panel;
// every later visit runs the promotion rotation. The back key asks whether to end the app.

#include <vector>

#include "cloud/CloudCallBack.h"
#include "core/HeldPopups.h"
#include "core/popup_message_Delegate.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Menu;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class parents;

class index_page : public engine::Layer, public CloudCallBack, public popup_message_Delegate {
 public:
  // Seconds after the first visit's set-up at which an offline device is told so.
  static constexpr float kOfflineNoticeDelay = 2.5f;

  static index_page* create();
  static engine::Scene* createScene();
  // The live home screen, or null while none is on the stage.
  static index_page* sharedindex_page();

  ~index_page() override;
  void onEnter() override;
  void onExit() override;
  bool init() override;
  // Touches that reach the screen itself do nothing.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  // The back key asks whether to end the app, once per release.
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
  // The exit question's answers.
  void popup_message_onClickOk(popup_message* popup, int index) override;
  void popup_message_onClickCancel(popup_message* popup, int index) override;

  void createBG();
  // Opens the corner for parents; the corner tab calls it once held through its rise.
  void callBackParents();
  void callBackDraw(engine::Ref* sender);
  void callBackCloud(engine::Ref* sender);
  void callBackAwardList(engine::Ref* sender);
  void callBackMyCloud(engine::Ref* sender);
  void callbackWifi(engine::Ref* sender);
  // The deferred move to the page list, and the deferred offline notice.
  void moetoDraw();
  void showErrorPop();

  static const char* exitQuestion(int language);
  static const char* offlineNotice(int language);

  engine::Size visibleSize;
  engine::Menu* drawMenu = nullptr;
  engine::Menu* shareMenu = nullptr;
  parents* parentsLayer = nullptr;  // the corner for parents opened last, while it is open
  // Set after a share or award tap and while the corner for parents is open: the guarded
  // buttons do nothing then.
  bool isBusy = false;

  engine::Sprite* planetSprite = nullptr;

 private:
  // The exit questions and the offline notice still up; they hold this screen's reference.
  HeldPopups popups_;
};
