#pragma once
// The overlay of a story page opened in story mode: back to the page list, on to the album,
// and the new-mascot notice on every third saved drawing.

#include <vector>

#include "core/popup_message_Delegate.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class MenuItemImage;
class Touch;
}  // namespace engine

class page_ui : public engine::Layer, public popup_message_Delegate {
 public:
  // Seconds after the set-up at which the new-mascot notice is checked.
  static constexpr float kNoticeDelay = 2.5f;

  static page_ui* create();
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Touches that reach the overlay do nothing; they still reach the page below.
  virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

  // Shows the new-mascot notice when the stored "draw" is a multiple of 3 up to 240.
  void chekGetVumbo();
  // Whether the notice is due for `draw` saved drawings.
  static bool isNoticeDue(int draw);
  // The notice text for an app language number.
  static const char* noticeText(int language);

  void callBackHome(engine::Ref* sender);
  void callBackAlbum(engine::Ref* sender);

  // The answers to a question the overlay asks: both close the popup with the button pop.
  void popup_message_onClickOk(popup_message* popup, int index) override;
  void popup_message_onClickCancel(popup_message* popup, int index) override;

  engine::Size visibleSize;
  engine::MenuItemImage* backItem = nullptr;
  engine::MenuItemImage* albumItem = nullptr;
};
