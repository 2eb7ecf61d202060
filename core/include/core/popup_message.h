#pragma once
// A yes/no question above the screen; its answers go to the asking screen's listener, which
// closes it. Without a listener the buttons simply close it.

#include <optional>
#include <string>

#include "core/PopupFrame.h"
#include "core/popup_message_Delegate.h"

namespace engine {
class Ref;
}

class popup_message : public PopupFrame {
 public:
  static popup_message* create();
  ~popup_message() override;
  bool init() override;

  void setIndex(int index) { index_ = index; }
  void setMesasge(const std::string& text) { text_ = text; }
  void setDelegate(popup_message_Delegate* listener) { delegate_ = listener; }
  int getIndex() const { return index_; }

  void show() override;

  // The yes and no buttons' handlers.
  void popup_message_onClickOk(engine::Ref* sender);
  void popup_message_onClickCancel(engine::Ref* sender);

 private:
  int index_ = 0;
  popup_message_Delegate* delegate_ = nullptr;  // not owned
  std::optional<std::string> text_;             // none: no label
  engine::MenuItemImage* yes_ = nullptr;        // retained until the popup goes
  engine::MenuItemImage* no_ = nullptr;
  engine::Sprite* background_ = nullptr;
};
