#pragma once
// The page list: a vertical scroll of twenty pictures, the free drawing and story pages 1 to 19.
// A tap records the choice and moves to the pre-page; once in the app's life, on the sixth tap,
// it asks for a store review instead. Around the list stand the home, own-pictures,
// hearted-pictures and companion-app buttons, and each visit runs the promotion rotation.

#include <vector>

#include "core/HeldPopups.h"
#include "core/popup_message_Delegate.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollViewDelegate.h"

namespace engine {
class Event;
class MenuItemImage;
class Ref;
class Scene;
class ScrollView;
class Touch;
}  // namespace engine

class page_list : public engine::Layer,
                  public engine::ScrollViewDelegate,
                  public popup_message_Delegate {
 public:
  // Height of the scrolled content and of one row; the item built k-th stands in row k / 2.
  static constexpr float kContentHeight = 3360.f;
  static constexpr float kTopRowY = 3230.f;
  static constexpr float kRowPitch = 320.f;
  // The "tryCnt" at which an item tap asks for a review instead.
  static constexpr int kReviewTry = 5;
  static constexpr const char* kCompanionApp = "com.quindlemar.vumbohall";

  static page_list* create();
  static engine::Scene* createScene();
  ~page_list() override;

  void onEnter() override;
  void onExit() override;
  bool init() override;
  // Touches that reach the screen itself do nothing.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  // The back key goes home; every other key does nothing.
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
  void scrollViewDidScroll(engine::ScrollView*) override {}
  void scrollViewDidZoom(engine::ScrollView*) override {}
  // The review request's answers.
  void popup_message_onClickOk(popup_message* popup, int index) override;
  void popup_message_onClickCancel(popup_message* popup, int index) override;

  void createBG();
  void createList();
  void callBackHome(engine::Ref* sender);
  void callBackMy(engine::Ref* sender);
  void callBackScrap(engine::Ref* sender);
  void callBackVumboMap(engine::Ref* sender);
  void callBackitem(engine::Ref* sender);

  // Where the item built k-th (0 to 19) stands in the list, for a screen of width w.
  static engine::Vec2 itemPosition(int k, float w);
  // The review request for an app language number.
  static const char* reviewText(int language);

  float W = 0.f;
  float H = 0.f;
  engine::ScrollView* scrollView = nullptr;
  int selIdx = 0;
  engine::Layer* listLayer = nullptr;
  engine::MenuItemImage* companionItem = nullptr;

 private:
  void goHome();
  // The review request, while it is up.
  HeldPopups questions_;
};
